// Small file systems of a test's own (a full disk, a read-only one), mounted
// by a child process in a mount namespace of the child's own, so that the
// machine sees none of them; where the test may not mount (not root, no
// namespaces, a chroot) the row is skipped with the reason. Linux only.
//
// A row that needs one calls inChildWithOwnMounts() unless inMountChild, and
// the test's main() calls enterOwnMountsWhenChild() before anything starts a
// thread.
#pragma once

#include "ChildRow.h"

#include <QFile>
#include <QString>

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(mountChildVariable, "1");
    rowInChild(environment);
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
