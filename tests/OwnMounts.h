// Small file systems of a test's own (a full disk, a read-only one), mounted
// by a child process in a mount namespace of the child's own, so that the
// machine sees none of them; where the test may not mount (not root, no
// namespaces, a chroot) the row is skipped with the reason. Linux only.
//
// A row that needs one calls inChildWithOwnMounts() unless inMountChild, and
// the test's main() calls enterOwnMountsWhenChild() before anything starts a
// thread.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

#include <cerrno>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Whether this process was started to run one row with mounts of its own,
// and whether it has them, invisible to the machine. Only such a child
// leaves the mount namespace it was started in: after that, the path of the
// running program may name nothing here (in a chroot), so no further process
// could be started from it.
const char *const mountChildVariable = "BWC_TEST_OWN_MOUNTS";
bool inMountChild = false;
bool ownMounts = false;
// Why a child has no mounts of its own, when it has none.
const char *noOwnMounts = "no mount namespace of the test's own here (needs root)";

// Mounts of the child's own, gone with the process; only possible before
// any thread starts.
inline void enterOwnMountsWhenChild()
{
    inMountChild = qEnvironmentVariableIsSet(mountChildVariable);
    if (inMountChild && ::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            noOwnMounts = "no mount namespace of the test's own here (unshare refused)";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            ownMounts = true;
        else if (errno == EINVAL)
            // In a plain chroot '/' is a folder of the machine's file system:
            // the mounts could not be kept from the machine.
            noOwnMounts = "'/' is not a mount point here (a chroot), so mounts of the test's own could not be "
                          "kept private";
        else
            noOwnMounts = "cannot make the test's mounts private here";
    }
}

// Runs the current row again in a child process of its own that makes its
// mounts in a mount namespace of its own; its failures and skips are this
// row's.
inline void inChildWithOwnMounts()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(mountChildVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString row = QString::fromLatin1(QTest::currentTestFunction()) + ':' + QTest::currentDataTag();
    child.start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", row});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
        // The child's SKIP line names the row, then gives its reason; its
        // other lines (a warning) may name the row too.
        const QString skipped = QString("::%1(%2) ").arg(row.section(':', 0, 0), QTest::currentDataTag());
        for (const QString &line : said.split('\n')) {
            const qsizetype skip = line.indexOf(skipped);
            if (line.startsWith("SKIP") && skip >= 0)
                QSKIP(qPrintable(line.mid(skip + skipped.size()).simplified()));
        }
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
}

// A tmpfs of `size` at `dir`, read-only when asked (after `fill` put its
// files in); unmounted by the destructor.
class SmallDisk {
public:
    SmallDisk(const QString &dir, const char *size, bool readOnly, const std::function<bool(const QString &)> &fill)
        : m_dir(QFile::encodeName(dir))
    {
        const std::string options = std::string("size=") + size + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options.c_str()) == 0;
        if (m_mounted && !fill(dir))
            m_filled = false;
        if (m_mounted && readOnly)
            m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted || m_filled)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    bool ready() const { return m_mounted && m_filled; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    bool m_filled = true;
};

} // namespace
