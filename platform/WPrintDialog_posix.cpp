// The print dialog where the layer brings its own (print/PrintChooser.h):
// the queues listed off the GUI thread before it opens, the printer left a
// PDF writer's settings, and the queue chosen kept for the document's
// delivery.
#include "WPrintDialog.h"

#include "DialogRun.h"
#include "LocalePaper.h"
#include "OffThread.h"
#include "PrintChooser.h"
#include "PrintOutput.h"
#include "PrintQueue.h"
#include "WMessageBox.h"

#include <QPrinter>
#include <QWidget>

#include <optional>

namespace {

// How long the print server may take to list its queues before the dialog
// is offered without them.
constexpr int serverTimeoutMs = 2000;

} // namespace

struct WPrintDialog::Private {
    // Made on first use: a printer loads the system's print support (its
    // plugin and the libraries behind it), which start-up need not wait for.
    std::optional<QPrinter> printer;
    // The queue of the last accepted dialog, which the printer does not
    // carry; empty for a file.
    QString lastQueue;
    QPrinter::DuplexMode lastDuplex = QPrinter::DuplexNone;
    bool accepted = false;
    std::optional<wprint::QueueChoice> chosenQueue;
    // While Show() runs: its dialog. Last, so that it goes first.
    wmodal::DialogRun run;
};

WPrintDialog::WPrintDialog() : d(new Private) {}

WPrintDialog::~WPrintDialog() { delete d; }

QPrinter *WPrintDialog::Printer() const
{
    if (!d->printer) {
        // The toolkit's printer asks the print server for its default queue
        // on this thread when it is made and whenever its output changes,
        // with no timeout. Silenced, it finds no server at once and stays a
        // PDF writer's settings, while the queues are asked for off this
        // thread. Relies on the toolkit's print support using the thread's
        // settings of the server's library (checked on Qt 6.4.2; tst_cups's
        // pausedServerLeavesWindowResponsive fails when it stops holding).
        wprint::silenceServer();
        d->printer.emplace(QPrinter::HighResolution);
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        // The locale's paper until a queue offers its own (PrintChooser).
        d->printer->setPageSize(QPageSize(wprint::localePaper()));
    }
    return &*d->printer;
}

const wprint::QueueChoice *WPrintDialog::ChosenQueue() const
{
    return d->chosenQueue ? &*d->chosenQueue : nullptr;
}

// This dialog always offers printing to a file: nothing asks whether the
// system has a printer.
void WPrintDialog::SetSystemHasPrinterForTests(std::function<bool()>) {}

bool WPrintDialog::Show()
{
    if (d->run.Running())
        return false;
    QPrinter *printer = Printer();
    // The server's queues, listed off the GUI thread: a server that takes
    // the connection and never answers would otherwise hold the window.
    const wprint::Library library = wprint::library();
    wprint::Listing listing;
    if (library == wprint::Library::Loaded &&
        !wmodal::runOffThread([&listing] { listing = wprint::listQueues(serverTimeoutMs); }))
        return false;
    if (library == wprint::Library::Missing)
        WMessageBox::Show(m_owner, "Print",
                          "The print server's library could not be loaded, so no printer can be chosen now. "
                          "The document can still be printed to a file.");
    else if (listing.server == wprint::Server::Silent)
        WMessageBox::Show(m_owner, "Print",
                          "The print server does not answer, so no printer can be chosen now. "
                          "The document can still be printed to a file.");

    // The last choice again, or the server's default queue; a page range or
    // set of pages belongs to one print only.
    wprint::PrintSettings start = wprint::settingsOf(*printer);
    start.from = start.to = 0;
    start.queue = d->lastQueue;
    start.duplex = d->lastDuplex;
    const auto offered = [&listing](const QString &name) {
        for (const wprint::Queue &queue : listing.queues)
            if (QString::fromStdString(queue.name) == name)
                return true;
        return false;
    };
    if (!start.toFile && !offered(start.queue)) {
        start.queue.clear();
        for (const wprint::Queue &queue : listing.queues)
            if (queue.isDefault || start.queue.isEmpty())
                start.queue = QString::fromStdString(queue.name);
        start.toFile = start.queue.isEmpty();
    }

    wprint::PrintSettings chosen = start;
    bool accepted = false;
    if (const std::function<bool()> &answer = AnswerForTests()) {
        accepted = answer();
    } else {
        QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
        // On the heap and watched: the window it belongs to may go while it
        // runs.
        QPointer<wprint::PrintChooser> dialog =
            new wprint::PrintChooser(parent, listing.queues, start, !d->accepted);
        const std::optional<bool> ran = d->run.Exec(dialog);
        if (!ran)
            return false;
        accepted = *ran;
        if (accepted)
            chosen = dialog->settings();
        delete dialog.data();
    }
    if (!accepted)
        return false;
    wprint::applyTo(*printer, chosen);
    d->accepted = true;
    d->lastQueue = chosen.toFile ? QString() : chosen.queue;
    d->lastDuplex = chosen.duplex;
    d->chosenQueue.reset();
    if (!chosen.toFile) {
        wprint::QueueChoice queue{chosen.queue, {}};
        // Replaces the printer's own "one-sided" (PrintOutput.cpp).
        if (chosen.duplex != QPrinter::DuplexNone)
            queue.options.emplace_back("sides", chosen.duplex == QPrinter::DuplexLongSide ? "two-sided-long-edge"
                                                                                          : "two-sided-short-edge");
        if (!chosen.pageSet.isEmpty())
            queue.options.emplace_back("page-set", chosen.pageSet.toStdString());
        d->chosenQueue = std::move(queue);
    }
    return true;
}
