#include "PrintOutput.h"

#include "OffThread.h"
#include "PrintQueue.h"
#include "TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
// Only the file paths are the same there: no special files to write into,
// no modes to keep, and a rename that must be told to replace.
#include <fcntl.h>
#include <io.h>
#endif

namespace wprint {

namespace {

// A file descriptor as the PDF writer's device, buffered, that keeps the
// system's reason for the first write that failed: the writer itself would
// go on as if nothing had happened.
class DescriptorDevice final : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd)
    {
#ifdef _WIN32
        // The toolkit's descriptor of a file there is in text mode, which
        // would turn every LF of the PDF into CR LF.
        _setmode(fd, _O_BINARY);
#endif
        open(QIODevice::WriteOnly);
    }

    // Writes out what is buffered; false once anything failed.
    bool flushAll()
    {
        const char *at = m_buffer.data();
        std::size_t left = m_buffer.size();
        while (m_failure == 0 && left > 0) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0) {
                if (errno != EINTR)
                    m_failure = errno;
                continue;
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        m_buffer.clear();
        return m_failure == 0;
    }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure)
            return -1;
        m_buffer.append(data, static_cast<std::size_t>(size));
        if (m_buffer.size() >= bufferBytes && !flushAll())
            return -1;
        return size;
    }

private:
    static constexpr std::size_t bufferBytes = 1 << 16;
    int m_fd;
    std::string m_buffer;
    int m_failure = 0;
};

// A system error as the user would say it.
QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("the folder cannot be written");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case ENXIO:
        return QStringLiteral("nothing is reading from it");
    case EPIPE:
        return QStringLiteral("the program reading from it stopped");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The options for a job of this printer's settings, as the toolkit's own
// print-server engine would send them, so that a job looks the same to the
// queue: paper, copies, collation, sides, orientation; then the dialog's
// further choices.
std::vector<std::pair<std::string, std::string>> jobOptions(const QPrinter &printer, const QueueChoice &queue)
{
    std::vector<std::pair<std::string, std::string>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toStdString());
    const int copies = printer.copyCount();
    if (copies > 1)
        options.emplace_back("copies", std::to_string(copies));
    if (copies > 1 && printer.collateCopies())
        options.emplace_back("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        options.emplace_back("landscape", "");
    options.insert(options.end(), queue.options.begin(), queue.options.end());
    return options;
}

enum class Target { Queue, RegularFile, SpecialFile };

// How long the print server may take to answer before a job is given up.
constexpr int serverTimeoutMs = 2000;

} // namespace

struct PrintOutput::Private {
    Target target = Target::Queue;
    QString name; // the queue, or the file as the user will see it
    QString path; // the file written in the end
    QString title;
    std::vector<std::pair<std::string, std::string>> options;
    bool existed = false;
    unsigned mode = 0;
    QTemporaryFile spool;
    int listed = -1;
    std::optional<DescriptorDevice> sink;
    std::optional<QPdfWriter> writer;
    // Windows: the printer itself, drawn on directly (see open()).
    QPrinter *native = nullptr;

    QString fileFailure(const QString &reason) const
    {
        return QStringLiteral("The file \"%1\" could not be written: %2. Nothing was printed.").arg(name, reason);
    }
    QString queueFailure(const QString &reason) const
    {
        return QStringLiteral("The document could not be printed on \"%1\": %2.").arg(name, reason);
    }
    QString failure(const QString &reason) const
    {
        return target == Target::Queue ? queueFailure(reason) : fileFailure(reason);
    }

    bool deliverToQueue(QString &error);
    bool deliverToRegularFile(QString &error);
    bool deliverToSpecialFile(QString &error);
};

PrintOutput::PrintOutput() : d(std::make_unique<Private>()) {}

PrintOutput::~PrintOutput()
{
    d->writer.reset();
    d->sink.reset();
    d->spool.close();
    // The spool file is still the program's own unless delivery renamed it.
    if (d->spool.autoRemove())
        d->spool.remove();
    keep(d->listed);
}

QPagedPaintDevice *PrintOutput::device()
{
    if (d->native)
        return d->native;
    return d->writer ? &*d->writer : nullptr;
}

std::unique_ptr<PrintOutput> PrintOutput::open(QPrinter &printer, const QString &title, QString &error,
                                               const QueueChoice *queue)
{
    std::unique_ptr<PrintOutput> output(new PrintOutput);
    Private &p = *output->d;
    p.title = title;
    QString spoolTemplate = QDir(QDir::tempPath()).filePath(QStringLiteral("print-XXXXXX.pdf"));
    if (!queue && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        p.name = printer.outputFileName();
        // A link is followed, so the file it names is the one replaced.
        const QFileInfo chosen(p.name);
        p.path = chosen.isSymLink() ? chosen.symLinkTarget() : chosen.absoluteFilePath();
        struct stat status {};
        p.existed = ::stat(QFile::encodeName(p.path).constData(), &status) == 0;
        if (p.existed && S_ISDIR(status.st_mode)) {
            error = p.fileFailure(QStringLiteral("it is a folder"));
            return nullptr;
        }
#ifdef _WIN32
        p.target = Target::RegularFile;
#else
        p.target = !p.existed || S_ISREG(status.st_mode) ? Target::RegularFile : Target::SpecialFile;
#endif
        p.mode = p.existed ? status.st_mode & 07777 : 0;
        if (p.target == Target::RegularFile) {
            const QFileInfo final(p.path);
            spoolTemplate = final.dir().filePath(QLatin1Char('.') + final.fileName() + QStringLiteral(".XXXXXX"));
        }
    } else {
        p.target = Target::Queue;
        p.name = queue ? queue->name : printer.printerName();
        if (p.name.isEmpty()) {
            error = QStringLiteral("No printer is chosen, so nothing was printed.");
            return nullptr;
        }
#ifdef _WIN32
        // A Windows printer takes no PDF: the pages are drawn on the printer
        // itself, whose system spooler gets them when the painter ends.
        p.native = &printer;
        return output;
#endif
        p.options = jobOptions(printer, queue ? *queue : QueueChoice{});
    }

    p.spool.setFileTemplate(spoolTemplate);
    errno = 0;
    if (!p.spool.open()) {
        error = p.failure(reasonOf(errno ? errno : EACCES));
        return nullptr;
    }
    p.listed = removeAtEnd(QFile::encodeName(p.spool.fileName()).toStdString());
    p.sink.emplace(p.spool.handle());
    p.writer.emplace(&*p.sink);
    p.writer->setResolution(printer.resolution());
    p.writer->setPageLayout(printer.pageLayout());
    p.writer->setTitle(title);
    return output;
}

bool PrintOutput::deliver(QString &error)
{
    if (d->native) {
        if (d->native->printerState() != QPrinter::Error)
            return true;
        error = d->queueFailure(QStringLiteral("the printer reported an error"));
        return false;
    }
    d->writer.reset();
#ifdef _WIN32
    const auto sync = [](int fd) { return ::_commit(fd); };
#else
    const auto sync = [](int fd) { return ::fsync(fd); };
#endif
    if (!d->sink->flushAll() || sync(d->spool.handle()) != 0) {
        error = d->failure(reasonOf(d->sink->failure() ? d->sink->failure() : errno));
        return false;
    }
    switch (d->target) {
    case Target::Queue:
        return d->deliverToQueue(error);
    case Target::RegularFile:
        return d->deliverToRegularFile(error);
    case Target::SpecialFile:
        return d->deliverToSpecialFile(error);
    }
    return false;
}

bool PrintOutput::Private::deliverToQueue(QString &error)
{
    const Job job{name.toStdString(), title.toStdString(), QFile::encodeName(spool.fileName()).toStdString(), options};
    std::string reason;
    runOffThread([&] {
        // A server gone silent since the dialog is found out in a moment,
        // not after a request's full timeout.
        if (probeServer(serverTimeoutMs) != Server::Answers)
            reason = "the print server cannot be reached";
        else
            reason = submit(job);
    });
    if (reason.empty())
        return true;
    error = queueFailure(QString::fromStdString(reason));
    return false;
}

bool PrintOutput::Private::deliverToRegularFile(QString &error)
{
#ifdef _WIN32
    // The toolkit holds a temporary file open until it renames it itself,
    // and Windows moves no open file; an old file of the name goes first.
    if (!spool.rename(path)) {
        if (!QFileInfo::exists(path) || !QFile::remove(path) || !spool.rename(path)) {
            error = fileFailure(spool.errorString());
            return false;
        }
    }
#else
    // The permissions of the file it replaces, or of a new file.
    mode_t wanted = static_cast<mode_t>(mode);
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        wanted = 0666 & ~mask;
    }
    ::fchmod(spool.handle(), wanted);
    const QByteArray from = QFile::encodeName(spool.fileName());
    if (::rename(from.constData(), QFile::encodeName(path).constData()) != 0) {
        error = fileFailure(reasonOf(errno));
        return false;
    }
#endif
    spool.setAutoRemove(false);
    keep(listed);
    listed = -1;
    return true;
}

bool PrintOutput::Private::deliverToSpecialFile(QString &error)
{
#ifdef _WIN32
    error = fileFailure(QStringLiteral("it is not a regular file"));
    return false;
#else
    // Not waiting for a reader that never comes: a pipe nobody reads is an
    // error at once.
    const int out = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (out < 0) {
        error = fileFailure(reasonOf(errno));
        return false;
    }
    ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
    const int in = spool.handle();
    int failure = 0;
    // A reader that goes away mid-way is an error to report, not the end
    // of the program.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    runOffThread([&] {
        if (::lseek(in, 0, SEEK_SET) != 0) {
            failure = errno;
            return;
        }
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                failure = got < 0 ? errno : 0;
                return;
            }
            for (ssize_t done = 0; done < got;) {
                const ssize_t written = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written < 0) {
                    failure = errno;
                    return;
                }
                done += written;
            }
        }
    });
    sigaction(SIGPIPE, &previous, nullptr);
    ::close(out);
    if (failure != 0) {
        error = fileFailure(reasonOf(failure));
        return false;
    }
    return true;
#endif
}

} // namespace wprint
