// FileWriting's system calls on Linux and other POSIX systems: links read
// one by one, drafts made by mkostemps, owner and mode carried over, a fifo
// or device fed with the window answering.
#include "FileWriting.h"

#include "FileWriting_system.h"
#include "ModalRun.h"
#include "OffThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>

#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wfile {

namespace {

// How long one turn of a wait may take before the window answers again.
constexpr int turnMs = 10;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The fifo or device at `target`, fed from `from` (read from its start),
// on the GUI thread between turns of the event loop, with a progress and
// its Cancel up from the first moment.
bool deliverInto(int from, const Target &target, QWidget *parent, int &error)
{
    if (::lseek(from, 0, SEEK_SET) != 0) {
        error = errno;
        return false;
    }
    QPointer<QProgressDialog> dialog = new QProgressDialog(
        QStringLiteral("Waiting for a program to read \"%1\"...").arg(target.name), QProgressDialog::tr("Cancel"), 0,
        0, parent);
    dialog->setObjectName(QStringLiteral("fileProgress"));
    dialog->setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->show();
    bool cancelled = false;
    std::optional<wmodal::Run> run;
    run.emplace([&cancelled, dialog] {
        cancelled = true;
        if (dialog)
            dialog->cancel();
    });
    // A reader that goes away is an error to report, not the end of the
    // program.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);

    const QByteArray path = encoded(target.path);
    int out = -1;
    QElapsedTimer quiet; // since the reader last did anything
    quiet.start();
    char buffer[1 << 16];
    std::size_t have = 0, at = 0;
    bool read = false;
    error = 0;
    for (;;) {
        QCoreApplication::processEvents();
        if (cancelled || !dialog || dialog->wasCanceled()) {
            error = ECANCELED;
            break;
        }
        if (out < 0) {
            out = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (out < 0) {
                // Only a fifo's reader may still come; a socket never opens.
                if (errno == ENXIO && target.fifo && quiet.elapsed() < patienceMs) {
                    ::poll(nullptr, 0, turnMs);
                    continue;
                }
                error = errno;
                break;
            }
            dialog->setLabelText(QStringLiteral("Writing to \"%1\"...").arg(target.name));
            quiet.restart();
        }
        if (at == have && !read) {
            const ssize_t got = ::read(from, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno;
                break;
            }
            have = static_cast<std::size_t>(got);
            at = 0;
            read = got == 0;
        }
        if (at == have)
            break; // all of it handed over
        pollfd ready{out, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, turnMs);
        if (polled < 0 && errno != EINTR) {
            error = errno;
            break;
        }
        if (polled > 0) {
            const ssize_t written = ::write(out, buffer + at, have - at);
            if (written > 0) {
                at += static_cast<std::size_t>(written);
                quiet.restart();
            } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                error = errno;
                break;
            }
        } else if (quiet.elapsed() >= patienceMs) {
            error = ETIMEDOUT;
            break;
        }
    }
    if (out >= 0)
        ::close(out);
    sigaction(SIGPIPE, &previous, nullptr);
    run.reset();
    if (dialog) {
        dialog->hide();
        delete dialog.data();
    }
    return error == 0;
}

} // namespace

namespace sys {

bool follow(QString path, Target &target, int &error)
{
    // Each link read as the system reads it, a relative one from the
    // folder it lies in.
    struct stat status {};
    for (int links = 0;; ++links) {
        if (::lstat(encoded(path).constData(), &status) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            target.path = path; // a new file, at the end of the chain
            return true;
        }
        if (!S_ISLNK(status.st_mode))
            break;
        if (links == mostLinks) {
            error = ELOOP;
            return false;
        }
        QByteArray link(4096, '\0');
        const ssize_t length = ::readlink(encoded(path).constData(), link.data(), static_cast<std::size_t>(link.size()));
        if (length < 0 || length == link.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const QString next = QFile::decodeName(link.left(length));
        path = QDir::isAbsolutePath(next) ? next : QFileInfo(path).path() + QLatin1Char('/') + next;
    }
    target.path = path;
    target.exists = true;
    if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return false;
    }
    target.special = !S_ISREG(status.st_mode);
    target.fifo = S_ISFIFO(status.st_mode);
    target.owner = status.st_uid;
    target.group = status.st_gid;
    target.mode = status.st_mode & 07777;
    if (target.special)
        return true;
    // A file on a read-only disk cannot be replaced whatever the user says.
    if (::access(encoded(path).constData(), W_OK) != 0 && errno == EROFS) {
        error = EROFS;
        return false;
    }
    target.readOnly = (status.st_mode & 0222) == 0 || ::access(encoded(path).constData(), W_OK) != 0;
    return true;
}

int createDraft(const QString &pattern, QString &name, int &error)
{
    QByteArray made = encoded(pattern);
    constexpr int suffix = sizeof(".unfinished") - 1;
    const int fd = ::mkostemps(made.data(), suffix, O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    name = QFile::decodeName(made);
    return fd;
}

long long writeSome(int fd, const char *data, std::size_t size) { return ::write(fd, data, size); }

void closeDraft(int fd) { ::close(fd); }

void removeDraft(const QString &path) { ::unlink(encoded(path).constData()); }

void removeLeftover(const QString &path, long long pid, std::time_t runStarted)
{
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_mtime >= runStarted)
        return;
    // A process of that number still running may be another run of the
    // program writing its draft.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
        return;
    ::unlink(encoded(path).constData());
}

bool putInPlace(int &fd, const QString &draft, const Target &target, QWidget *parent, int &error)
{
    if (target.special)
        return deliverInto(fd, target, parent, error);
    // A large file can take a while to reach the disk: the window goes on
    // drawing meanwhile.
    int synced = 0;
    wmodal::runOffThread([&] { synced = ::fsync(fd) == 0 ? 0 : errno; });
    if (synced != 0) {
        error = synced;
        return false;
    }
    mode_t mode = 0;
    if (target.exists) {
        // Only where the program may: as the file's owner the group can go
        // to one of the owner's groups, as root anything. The change of
        // owner clears setuid and setgid itself; they are never set again.
        if (::fchown(fd, target.owner, target.group) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), target.group);
        mode = static_cast<mode_t>(target.mode & 01777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        error = errno;
        return false;
    }
    if (::rename(encoded(draft).constData(), encoded(target.path).constData()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

} // namespace sys

} // namespace wfile
