/*
 * Resolves a folder from its XDG variable first, then from the platform's own source, an empty
 * string from a helper meaning that it found no usable path.
 */
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace wqt {

namespace {

// Unset, empty and relative values all come back empty; cleanPath also drops a closing slash, so
// "/srv/data/" gives "/srv/data".
QString wholePathIn(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

#ifndef Q_OS_WIN
// $HOME, or the password database's home for this user when HOME is unset
// or no whole path; empty when neither names one.
QString homeFolder()
{
    if (const QString home = wholePathIn("HOME"); !home.isEmpty())
        return home;
    passwd entry{};
    passwd *found = nullptr;
    // Holds the text pw_dir points to, so it must outlive the decoding below.
    std::vector<char> buffer(16384);
    // A user without an entry yields 0 with `found` null, hence both tests.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    const QString home = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
}
#endif

} // namespace

QString userFolder(UserFolder which)
{
    const bool data = which == UserFolder::data;
    if (const QString named = wholePathIn(data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME"); !named.isEmpty())
        return named;
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(data ? QStandardPaths::GenericDataLocation
                                                 : QStandardPaths::GenericConfigLocation);
#else
    const QString home = homeFolder();
    // QDir would take an empty path as the current folder.
    return home.isEmpty() ? QString() : QDir(home).filePath(data ? ".local/share" : ".config");
#endif
}

} // namespace wqt
