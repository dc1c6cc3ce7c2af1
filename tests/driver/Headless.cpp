// Linked into every test program: one started by hand, without a platform
// named, runs headless as it does under ctest instead of aborting for want
// of a display. A platform named in the environment (an X server of the
// test's own) is left as it is.
//
// The program keeps its table in the user's data folder and its settings in
// the user's config folder; each test program gets an empty home of its own
// with both in it, gone when it ends, so that no run finds the table or the
// settings of another (they run side by side) or of an earlier run. Its runtime folder, where the
// running program listens for later starts, is its own too: no test meets
// the user's running program or another test's.
//
// The pictures an earlier run kept of a failed comparison (tests/Pictures.h)
// go when the run starts again, so that those left show this run's failures.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

const bool offscreenUnlessNamed = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

// A session that made its own folders (the X server runs make a home and a
// config folder apart, with the desktop's settings in it) keeps them; the
// home's own config folder, or none named, is replaced.
QTemporaryDir home;
const bool privateHome = [] {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (!config.isEmpty() && config != qgetenv("HOME") + "/.config")
        return false;
    if (!home.isValid())
        return false;
    const QByteArray path = home.path().toUtf8();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    return true;
}();

QTemporaryDir dataHome;
const bool privateDataHome = [] {
    if (dataHome.isValid())
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    return true;
}();

QTemporaryDir runtimeHome;
const bool privateRuntimeHome = [] {
    if (runtimeHome.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeHome.path().toUtf8());
    return true;
}();

const bool noEarlierPictures = [] {
    const QString folder = qEnvironmentVariable("BWC_PICTURE_DIR");
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    return true;
}();

} // namespace
