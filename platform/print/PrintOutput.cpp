#include "PrintOutput.h"

#include "FileWriting.h"
#include "OffThread.h"
#include "PrintQueue.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>

#include <cerrno>
#include <optional>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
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

// How long the print server may take to answer before a job is given up.
constexpr int serverTimeoutMs = 2000;

} // namespace

struct PrintOutput::Private {
    bool toFile = false;
    QString name; // the queue, or the file as the user chose it
    wfile::Target target;
    QString title;
    std::vector<std::pair<std::string, std::string>> options;
    wfile::Draft draft;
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
    QString failure(const QString &reason) const { return toFile ? fileFailure(reason) : queueFailure(reason); }

    bool deliverToQueue(QString &error);
};

PrintOutput::PrintOutput() : d(std::make_unique<Private>()) {}

PrintOutput::~PrintOutput()
{
    d->writer.reset();
    d->sink.reset();
    // The draft is still the program's own unless delivery handed it over.
    d->draft.discard();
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
    int failure = 0;
    if (!queue && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        p.toFile = true;
        p.name = printer.outputFileName();
        if (!wfile::inspect(p.name, p.target, failure)) {
            error = p.fileFailure(wfile::reasonOf(failure));
            return nullptr;
        }
        // The user's No leaves nothing to say.
        if (p.target.readOnly &&
            !wfile::askReplaceReadOnly(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                                       p.name)) {
            error.clear();
            return nullptr;
        }
    } else {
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

    if (!p.draft.open(p.toFile ? &p.target : nullptr, QStringLiteral("print"), failure)) {
        error = p.failure(wfile::reasonOf(failure));
        return nullptr;
    }
    p.sink.emplace(p.draft.handle());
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
    if (!d->sink->flushAll()) {
        error = d->failure(wfile::reasonOf(d->sink->failure()));
        return false;
    }
    if (!d->toFile)
        return d->deliverToQueue(error);
    int failure = 0;
    if (d->draft.commit(QApplication::activeWindow(), failure))
        return true;
    // A print the user cancelled says nothing more.
    if (failure == ECANCELED)
        error.clear();
    else
        error = d->fileFailure(wfile::reasonOf(failure));
    return false;
}

bool PrintOutput::Private::deliverToQueue(QString &error)
{
    const Job job{name.toStdString(), title.toStdString(), QFile::encodeName(draft.fileName()).toStdString(), options};
    std::string reason;
    wmodal::runOffThread([&] {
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

} // namespace wprint
