// The window icon from the program's resources: every size found under a
// resource folder (or one file), each either raw pixels made at build time
// (".argb", only copied) or PNG (decoded by the PNG reader alone). Nothing
// here loads an image-format plugin or an icon engine. Inside the platform
// layer only.
#pragma once

#include <QIcon>
#include <QString>

QIcon LoadWindowIcon(const QString &path);
