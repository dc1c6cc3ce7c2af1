/*
 * Writes a file as a draft first and puts it in place once whole. inspect() resolves the chosen
 * name into a Target; Draft::open() copies that, clears old drafts from the folder and creates the
 * new one; write() fills it and commit() passes it to sys::putInPlace(). A draft that is not
 * committed goes with discard(), which the destructor and the next open() also call. Failures
 * travel as errno values, which reasonOf() puts into words.
 */
#include "FileWriting.h"

#include "FileWriting_system.h"
#include "ModalRun.h"
#include "TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace wfile {

namespace {

// A draft of an earlier run is one that was made before this run began.
const std::time_t runStarted = std::time(nullptr);

// For the folder /tmp, the stem table.csv and process 4242 this gives
// /tmp/.table.csv.4242.XXXXXX.unfinished. draftName() must match what comes of it, or leftovers
// are no longer found.
QString draftTemplate(const QString &folder, const QString &stem)
{
    return QDir(folder).filePath(QStringLiteral(".%1.%2.XXXXXX.unfinished")
                                     .arg(stem)
                                     .arg(QCoreApplication::applicationPid()));
}

// The process number is the run of digits just before the six characters:
// .a.7.4242.Ab12Cd.unfinished gives 4242, as the greedy start takes in a.7.
const QRegularExpression &draftName()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.(\\d+)\\.[A-Za-z0-9]{6}\\.unfinished$"));
    return pattern;
}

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
    return sys::follow(QFileInfo(chosen).absoluteFilePath(), target, error);
}

bool askReplaceReadOnly(QWidget *parent, const QString &caption, const QString &name)
{
    // The parent may be destroyed while exec() runs and take the box with it; the QPointer is then
    // null and the delete below does nothing.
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
    // Draft names begin with a dot, so on Unix they are listed only with QDir::Hidden.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = draftName().match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        // A draft with this process's number may be one still being written.
        if (pid == QCoreApplication::applicationPid())
            continue;
        sys::removeLeftover(dir.filePath(name), pid, runStarted);
    }
}

struct Draft::Private {
    std::optional<Target> target; // none: the draft goes elsewhere
    QString path;
    int fd = -1;
    int listed = -1;
    void close()
    {
        if (fd >= 0)
            sys::closeDraft(fd);
        fd = -1;
    }
    // Lets go of the draft without removing the file.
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
    // A rename cannot cross file systems, so a draft for a regular target is made in the target's
    // own folder.
    const bool beside = target && !target->special;
    const QString folder = beside ? QFileInfo(target->path).path() : QDir::tempPath();
    removeLeftovers(folder);
    const QString pattern = draftTemplate(folder, beside ? QFileInfo(target->path).fileName() : stem);
    d->fd = sys::createDraft(pattern, d->path, error);
    if (d->fd < 0)
        return false;
    d->listed = removeAtEnd(QFile::encodeName(d->path).toStdString());
    return true;
}

bool Draft::write(const char *data, std::size_t size, int &error) { return writeAll(d->fd, data, size, error); }

bool writeAll(int fd, const char *data, std::size_t size, int &error)
{
    while (size > 0) {
        // May take less than asked: of 10 bytes, 4 written leave 6 for the next round.
        const long long written = sys::writeSome(fd, data, size);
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
    // A draft opened without a target has no place to go, so it is refused like one that is not
    // open.
    if (d->fd < 0 || !d->target) {
        error = EBADF;
        return false;
    }
    const Target &target = *d->target;
    // On failure commit() itself drops nothing; discard() or the destructor removes the draft.
    if (!sys::putInPlace(d->fd, d->path, target, parent, error))
        return false;
    // A special file was written into: the draft is done with. Any other
    // draft is the target now.
    if (target.special) {
        discard();
        return true;
    }
    d->close();
    d->forget();
    return true;
}

void Draft::discard()
{
    // Closed first, since Windows does not normally delete an open file; forget() comes last
    // because it clears the path. A second call finds neither descriptor nor path and removes
    // nothing.
    d->close();
    if (!d->path.isEmpty())
        sys::removeDraft(d->path);
    d->forget();
}

} // namespace wfile
