// Conversions between the W value types and the toolkit's; used inside the
// platform layer only.
#pragma once

#include "WFont.h"
#include "WString.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace wqt {

inline QString toQString(const WString &text) { return QString::fromUtf8(text.str()); }
inline WString fromQString(const QString &text) { return WString(text.toUtf8().toStdString()); }

// The property in which a widget keeps whether it is a tab stop (the
// template's word, or WWindow::SetTabStop).
inline constexpr const char *tabStopProperty = "wTabStop";

// The toolkit font for a description, in its installed face.
QFont toQFont(const WFont &font);
QColor toQColor(const WColor &color, const QWidget *widget);
// The same against a given palette, which supplies the system colours.
QColor toQColor(const WColor &color, const QPalette &palette);

} // namespace wqt
