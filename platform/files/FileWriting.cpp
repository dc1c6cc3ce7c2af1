#include "FileWriting.h"

#include "ModalRun.h"
#include "OffThread.h"
#include "TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace wfile {

namespace {

// A draft of an earlier run is one that was made before this run began.
const std::time_t runStarted = std::time(nullptr);

// Links followed before a chain counts as a circle, as the system counts.
constexpr int mostLinks = 40;

// How long one turn of a wait may take before the window answers again.
constexpr int turnMs = 10;

QString draftTemplate(const QString &folder, const QString &stem)
{
    return QDir(folder).filePath(QStringLiteral(".%1.%2.XXXXXX.unfinished")
                                     .arg(stem)
                                     .arg(QCoreApplication::applicationPid()));
}

const QRegularExpression &draftName()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.(\\d+)\\.[A-Za-z0-9]{6}\\.unfinished$"));
    return pattern;
}

#ifndef _WIN32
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
#endif

} // namespace

QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
        return QStringLiteral("there is no permission to write there");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case EISDIR:
        return QStringLiteral("it is a folder");
    case ELOOP:
        return QStringLiteral("its links lead round in a circle");
    case ENXIO:
        return QStringLiteral("nothing is reading from it");
    case EPIPE:
        return QStringLiteral("the program reading from it stopped");
    case ETIMEDOUT:
        return QStringLiteral("the program reading from it stopped reading");
    case ECANCELED:
        return QStringLiteral("it was cancelled");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool inspect(const QString &chosen, Target &target, int &error)
{
    target = Target{};
    target.name = chosen;
    QString path = QFileInfo(chosen).absoluteFilePath();
#ifdef _WIN32
    for (int links = 0; QFileInfo(path).isSymLink(); ++links) {
        if (links == mostLinks) {
            error = ELOOP;
            return false;
        }
        path = QFileInfo(path).symLinkTarget();
    }
    const QFileInfo final(path);
    target.path = path;
    target.exists = final.exists();
    if (final.isDir()) {
        error = EISDIR;
        return false;
    }
    target.readOnly = target.exists && !final.isWritable();
    return true;
#else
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
#endif
}

bool askReplaceReadOnly(QWidget *parent, const QString &caption, const QString &name)
{
    QPointer<QMessageBox> box = new QMessageBox(
        QMessageBox::Question, caption,
        QStringLiteral("\"%1\" is read-only. Replace it anyway?").arg(name), QMessageBox::Yes | QMessageBox::No,
        parent);
    box->setObjectName(QStringLiteral("question"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::No);
    const wmodal::Run run([box] {
        if (box)
            box->done(QMessageBox::No);
    });
    const int answer = box->exec();
    delete box.data();
    return answer == QMessageBox::Yes;
}

void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = draftName().match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid())
            continue;
        const QString path = dir.filePath(name);
#ifdef _WIN32
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && info.lastModified().toSecsSinceEpoch() < runStarted)
            QFile::remove(path);
#else
        struct stat status {};
        if (::lstat(encoded(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid() || status.st_mtime >= runStarted)
            continue;
        // A process of that number still running may be another run of the
        // program writing its draft.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::unlink(encoded(path).constData());
#endif
    }
}

struct Draft::Private {
    std::optional<Target> target; // none: the draft goes elsewhere
    QString path;
    int fd = -1;
    int listed = -1;
    void close()
    {
#ifdef _WIN32
        if (fd >= 0)
            ::_close(fd);
#else
        if (fd >= 0)
            ::close(fd);
#endif
        fd = -1;
    }
    void forget()
    {
        keep(listed);
        listed = -1;
        path.clear();
    }
};

Draft::Draft() : d(std::make_unique<Private>()) {}

Draft::~Draft() { discard(); }

int Draft::handle() const { return d->fd; }

QString Draft::fileName() const { return d->path; }

bool Draft::open(const Target *target, const QString &stem, int &error)
{
    discard();
    d->target.reset();
    if (target)
        d->target = *target;
    const bool beside = target && !target->special;
    const QString folder = beside ? QFileInfo(target->path).path() : QDir::tempPath();
    removeLeftovers(folder);
    const QString pattern = draftTemplate(folder, beside ? QFileInfo(target->path).fileName() : stem);
#ifdef _WIN32
    // A descriptor of the C library's own, in binary mode, that the program
    // closes itself before the draft is moved (Windows moves no open file).
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; d->fd < 0; ++attempt) {
        QString name = pattern;
        const qsizetype at = name.lastIndexOf(QLatin1String("XXXXXX"));
        for (int i = 0; i < 6; ++i)
            name[at + i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        int fd = -1;
        const errno_t failed =
            ::_wsopen_s(&fd, reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(name).utf16()),
                        _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (failed == 0) {
            d->fd = fd;
            d->path = name;
        } else if (failed != EEXIST || attempt == 100) {
            error = failed;
            return false;
        }
    }
#else
    QByteArray name = encoded(pattern);
    constexpr int suffix = sizeof(".unfinished") - 1;
    d->fd = ::mkostemps(name.data(), suffix, O_CLOEXEC);
    if (d->fd < 0) {
        error = errno;
        return false;
    }
    d->path = QFile::decodeName(name);
#endif
    d->listed = removeAtEnd(QFile::encodeName(d->path).toStdString());
    return true;
}

bool Draft::write(const char *data, std::size_t size, int &error) { return writeAll(d->fd, data, size, error); }

bool writeAll(int fd, const char *data, std::size_t size, int &error)
{
    while (size > 0) {
#ifdef _WIN32
        const int written = ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
#else
        const ssize_t written = ::write(fd, data, size);
#endif
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Draft::commit(QWidget *parent, int &error)
{
    if (d->fd < 0 || !d->target) {
        error = EBADF;
        return false;
    }
    const Target &target = *d->target;
#ifdef _WIN32
    (void)parent;
    if (::_commit(d->fd) != 0) {
        error = errno;
        return false;
    }
    d->close();
    // Replaced in one step, so a failure keeps the earlier file; a
    // read-only file (after the user's Yes) is made writable for that and
    // read-only again after.
    const QFileDevice::Permissions kept = target.exists ? QFile::permissions(target.path) : QFileDevice::Permissions();
    if (target.readOnly)
        QFile::setPermissions(target.path, kept | QFileDevice::WriteOwner);
    if (!::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(d->path).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target.path).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError() == ERROR_DISK_FULL ? ENOSPC : EACCES;
        if (target.readOnly)
            QFile::setPermissions(target.path, kept);
        return false;
    }
    if (target.exists)
        QFile::setPermissions(target.path, kept);
    d->forget();
    return true;
#else
    if (target.special) {
        if (!deliverInto(d->fd, target, parent, error))
            return false;
        discard();
        return true;
    }
    // A large file can take a while to reach the disk: the window goes on
    // drawing meanwhile.
    int synced = 0;
    wmodal::runOffThread([&] { synced = ::fsync(d->fd) == 0 ? 0 : errno; });
    if (synced != 0) {
        error = synced;
        return false;
    }
    mode_t mode = 0;
    if (target.exists) {
        // Only where the program may: as the file's owner the group can go
        // to one of the owner's groups, as root anything. The change of
        // owner clears setuid and setgid itself; they are never set again.
        if (::fchown(d->fd, target.owner, target.group) != 0)
            (void)::fchown(d->fd, static_cast<uid_t>(-1), target.group);
        mode = static_cast<mode_t>(target.mode & 01777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(d->fd, mode) != 0) {
        error = errno;
        return false;
    }
    if (::rename(encoded(d->path).constData(), encoded(target.path).constData()) != 0) {
        error = errno;
        return false;
    }
    d->close();
    d->forget();
    return true;
#endif
}

void Draft::discard()
{
    d->close();
    if (!d->path.isEmpty()) {
#ifdef _WIN32
        QFile::remove(d->path);
#else
        ::unlink(encoded(d->path).constData());
#endif
    }
    d->forget();
}

} // namespace wfile
