#include "WPrintDialog.h"

#include "LocalePaper.h"
#include "ModalRun.h"
#include "NoPrinter.h"
#include "OffThread.h"
#include "PrintOutput.h"
#include "PrintQueue.h"
#include "WMessageBox.h"

#include <QMetaObject>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <optional>

#ifdef _WIN32
#include <QPageLayout>
#include <QPrintDialog>
#else
#include "PrintChooser.h"
#endif

namespace {

#ifdef _WIN32
// What the user chose in the last accepted dialog.
struct Choice {
    bool toFile = false;
    QString fileName;
    QString printerName;
    int copies = 1;
    QPageLayout pageLayout;
};

Choice choiceOf(const QPrinter &printer)
{
    Choice choice;
    choice.toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    choice.fileName = printer.outputFileName();
    choice.printerName = printer.printerName();
    choice.copies = printer.copyCount();
    choice.pageLayout = printer.pageLayout();
    return choice;
}

// The printer as it was left by `choice`, which the system's dialog reads.
void applyToPrinter(QPrinter &printer, const Choice &choice)
{
    if (choice.toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.fileName);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    printer.setPageLayout(choice.pageLayout);
    printer.setCopyCount(choice.copies);
}
#else
// How long the print server may take to list its queues before the dialog
// is offered without them.
constexpr int serverTimeoutMs = 2000;
#endif

std::function<bool()> &answerForTests()
{
    static std::function<bool()> answer;
    return answer;
}

} // namespace

struct WPrintDialog::Private {
    // Made on first use: a printer loads the system's print support (its
    // plugin and the libraries behind it), which start-up need not wait for.
    std::optional<QPrinter> printer;
#ifdef _WIN32
    std::optional<Choice> last;
#else
    // The queue of the last accepted dialog, which the printer does not
    // carry; empty for a file.
    QString lastQueue;
    QPrinter::DuplexMode lastDuplex = QPrinter::DuplexNone;
    bool accepted = false;
    std::optional<wprint::QueueChoice> chosenQueue;
#endif
    // While Show() runs: its dialog, and the flag that tells it the W object
    // is gone.
    QPointer<QDialog> running;
    bool *destroyed = nullptr;
#ifdef _WIN32
    // A Windows system without printers prints to a PDF file instead.
    wprint::PdfWithoutPrinter withoutPrinter;
#endif

    // Runs `dialog` modally as the one running: empty when the W object was
    // destroyed from inside its loop (and the dialog with it), else whether
    // it was accepted; a window closing meanwhile cancels it.
    std::optional<bool> runModal(QDialog *dialog)
    {
        const QPointer<QDialog> watched = dialog;
        bool gone = false;
        running = dialog;
        destroyed = &gone;
        const wmodal::Run run([watched] {
            if (watched)
                watched->reject();
        });
        const int result = dialog->exec();
        if (gone)
            return std::nullopt;
        running = nullptr;
        destroyed = nullptr;
        return result == QDialog::Accepted && !run.Cancelled() && watched;
    }
};

WPrintDialog::WPrintDialog() : d(new Private) {}

WPrintDialog::~WPrintDialog()
{
    // Destroyed from inside the dialog's own loop: the dialog goes first, as
    // it uses the printer, and Show() learns that it must not come back here.
    if (d->destroyed)
        *d->destroyed = true;
    delete d->running.data();
    delete d;
}

QPrinter *WPrintDialog::Printer() const
{
    if (!d->printer) {
#ifndef _WIN32
        // The toolkit's printer asks the print server for its default queue
        // on this thread when it is made and whenever its output changes,
        // with no timeout. Silenced, it finds no server at once and stays a
        // PDF writer's settings, while the queues are asked for off this
        // thread. Relies on the toolkit's print support using the thread's
        // settings of the server's library (checked on Qt 6.4.2; tst_cups's
        // pausedServerLeavesWindowResponsive fails when it stops holding).
        wprint::silenceServer();
#endif
        d->printer.emplace(QPrinter::HighResolution);
#ifndef _WIN32
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        // The locale's paper until a queue offers its own (PrintChooser).
        d->printer->setPageSize(QPageSize(wprint::localePaper()));
#endif
    }
    return &*d->printer;
}

const wprint::QueueChoice *WPrintDialog::ChosenQueue() const
{
#ifdef _WIN32
    return nullptr;
#else
    return d->chosenQueue ? &*d->chosenQueue : nullptr;
#endif
}

void WPrintDialog::SetAnswerForTests(std::function<bool()> answer) { answerForTests() = std::move(answer); }

void WPrintDialog::SetSystemHasPrinterForTests(std::function<bool()> answer)
{
    wprint::setSystemHasPrinterForTests(std::move(answer));
}

#ifdef _WIN32

bool WPrintDialog::Show()
{
    if (d->running)
        return false;
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    QPrinter *printer = Printer();
#ifdef _WIN32
    const bool printers = wprint::systemHasPrinter();
    if (printers)
        d->withoutPrinter.giveBack(*printer);
#endif
    if (d->last)
        applyToPrinter(*printer, *d->last);
    // The pages of one print are never offered again.
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(0, 0);
    if (const std::function<bool()> &answer = answerForTests()) {
        const bool accepted = answer();
        if (accepted)
            d->last = choiceOf(*printer);
        return accepted;
    }
#ifdef _WIN32
    if (!printers) {
        // No printer names a paper: the locale's, until the user chose one.
        if (!d->last)
            printer->setPageSize(QPageSize(wprint::localePaper()));
        return d->withoutPrinter.ask(m_owner, *printer);
    }
#endif

    // On the heap and watched: the window it belongs to may go while it runs.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer, parent);
    const std::optional<bool> ran = d->runModal(dialog);
    if (!ran)
        return false;
    delete dialog.data();
    const bool accepted = *ran;
    if (accepted)
        d->last = choiceOf(*printer);
    return accepted;
}

#else

bool WPrintDialog::Show()
{
    if (d->running)
        return false;
    QPrinter *printer = Printer();
    // The server's queues, listed off the GUI thread: a server that takes
    // the connection and never answers would otherwise hold the window.
    const wprint::Library library = wprint::library();
    wprint::Listing listing;
    if (library == wprint::Library::Loaded &&
        !wprint::runOffThread([&listing] { listing = wprint::listQueues(serverTimeoutMs); }))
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
    if (const std::function<bool()> &answer = answerForTests()) {
        accepted = answer();
    } else {
        QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
        // On the heap and watched: the window it belongs to may go while it
        // runs.
        QPointer<wprint::PrintChooser> dialog =
            new wprint::PrintChooser(parent, listing.queues, start, !d->accepted);
        const std::optional<bool> ran = d->runModal(dialog);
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

#endif
