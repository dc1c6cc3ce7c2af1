// Linked into every test program: one started by hand, without a platform
// named, runs headless as it does under ctest instead of aborting for want
// of a display. A platform named in the environment (an X server of the
// test's own) is left as it is.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool offscreenUnlessNamed = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

} // namespace
