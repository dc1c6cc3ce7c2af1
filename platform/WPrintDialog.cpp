#include "WPrintDialog.h"

#include "ModalRun.h"
#include "NoPrinter.h"
#include "OffThread.h"
#include "PrintQueue.h"
#include "WMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QWidget>

#include <optional>

namespace {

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

// The printer as it was left by `choice`, for whatever the dialog reads from
// the printer itself (page setup, copies).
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

// The dialog's own fields, once it is on screen (the file entry of its
// printer list only exists from then on). The fields are found by the
// internal names the toolkit gives them and the file entry by its text
// (translated as the toolkit translates it), checked on Qt 6.4.2, 6.8.2 and
// 6.11.2; a dialog without them is left as it is, and tst_print's
// dialogHasTheFieldsItIsFilledThrough fails.
void applyToDialog(QPrintDialog &dialog, const Choice &choice)
{
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *copies = dialog.findChild<QSpinBox *>(QStringLiteral("copies"));
    if (printers) {
        const int fileEntry = printers->findText(QPrintDialog::tr("Print to File (PDF)"));
        const int index = choice.toFile ? fileEntry : printers->findText(choice.printerName);
        if (index >= 0)
            printers->setCurrentIndex(index);
    }
    if (file && choice.toFile)
        file->setText(choice.fileName);
    if (copies)
        copies->setValue(choice.copies);
    // Changing the queue may have reset the page setup to the queue's own.
    if (QPrinter *printer = dialog.printer())
        printer->setPageLayout(choice.pageLayout);
}

// How long the print server may take to answer before the dialog is
// offered without it.
constexpr int serverTimeoutMs = 2000;

} // namespace

struct WPrintDialog::Private {
    // Made on first use: a printer loads the system's print support (its
    // plugin and the libraries behind it), which start-up need not wait for.
    std::optional<QPrinter> printer;
    std::optional<Choice> last;
    // While Show() runs: its dialog, and the flag that tells it the W object
    // is gone.
    QPointer<QPrintDialog> running;
    bool *destroyed = nullptr;
    // A Windows system without printers prints to a PDF file instead.
    wprint::PdfWithoutPrinter withoutPrinter;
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
    if (!d->printer)
        d->printer.emplace(QPrinter::HighResolution);
    return &*d->printer;
}

namespace {
std::function<bool()> &answerForTests()
{
    static std::function<bool()> answer;
    return answer;
}
} // namespace

void WPrintDialog::SetAnswerForTests(std::function<bool()> answer) { answerForTests() = std::move(answer); }

void WPrintDialog::SetSystemHasPrinterForTests(std::function<bool()> answer)
{
    wprint::setSystemHasPrinterForTests(std::move(answer));
}

bool WPrintDialog::Show()
{
    if (d->running)
        return false;
    // Asked before anything of the toolkit's asks the server (the printer
    // object, the dialog's list of queues), and off the GUI thread: a server
    // that takes the connection and never answers would otherwise hold the
    // window for minutes.
    wprint::Server server = wprint::Server::Answers;
    if (!wprint::runOffThread([&server] { server = wprint::probeServer(serverTimeoutMs); }))
        return false;
    const bool silent = server == wprint::Server::Silent;
    wprint::silenceServer(silent);
    if (silent)
        WMessageBox::Show(m_owner, "Print",
                          "The print server does not answer, so no printer can be chosen now. "
                          "The document can still be printed to a file.");
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    QPrinter *printer = Printer();
#ifdef _WIN32
    const bool printers = wprint::systemHasPrinter();
    if (printers)
        d->withoutPrinter.giveBack(*printer);
#endif
    if (d->last)
        applyToPrinter(*printer, *d->last);
    if (const std::function<bool()> &answer = answerForTests()) {
        const bool accepted = answer();
        if (accepted)
            d->last = choiceOf(*printer);
        return accepted;
    }
#ifdef _WIN32
    if (!printers)
        return d->withoutPrinter.ask(m_owner, *printer);
#endif

    // On the heap and watched: the window it belongs to may go while it runs.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer, parent);
    bool destroyed = false;
    d->running = dialog;
    d->destroyed = &destroyed;
    const wmodal::Run run([dialog] {
        if (dialog)
            dialog->reject();
    });
    if (d->last) {
        // Runs in the dialog's loop, after it has shown itself.
        QMetaObject::invokeMethod(
            dialog.data(), [dialog, choice = *d->last] {
                if (dialog)
                    applyToDialog(*dialog, choice);
            },
            Qt::QueuedConnection);
    }
    const int result = dialog->exec();
    if (destroyed)
        return false;
    d->running = nullptr;
    d->destroyed = nullptr;
    delete dialog.data();

    const bool accepted = result == QDialog::Accepted && !run.Cancelled();
    if (accepted)
        d->last = choiceOf(*printer);
    return accepted;
}
