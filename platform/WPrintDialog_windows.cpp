// The print dialog on Windows: the system's own (QPrintDialog), with the
// last accepted choice put back on the printer before it opens. A system
// with no printer at all (none installed, or its print spooler switched
// off) cannot show that dialog and offers no file of its own, so the page
// is offered as a PDF file instead: one line says why, and a file dialog
// asks for its name. The document then takes the same path as a print to
// a file elsewhere.
#include "WPrintDialog.h"

#include "DialogRun.h"
#include "LocalePaper.h"
#include "WFileDialog.h"
#include "WMessageBox.h"

#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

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

std::function<bool()> &systemHasPrinterForTests()
{
    static std::function<bool()> answer;
    return answer;
}

// Whether the system offers any printer now; asked at every print, so that
// a printer set up later is offered as usual.
bool systemHasPrinter()
{
    if (const std::function<bool()> &answer = systemHasPrinterForTests())
        return answer();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

class PdfWithoutPrinter {
public:
    PdfWithoutPrinter() = default;
    ~PdfWithoutPrinter() { *m_alive = false; }
    PdfWithoutPrinter(const PdfWithoutPrinter &) = delete;
    PdfWithoutPrinter &operator=(const PdfWithoutPrinter &) = delete;

    // Says that there is no printer, asks for the PDF file's name and points
    // `printer` at it: true when a name was chosen, false on Cancel. Its
    // owner may be destroyed from inside the dialogs' loops: it then returns
    // false without touching this object or `printer` again.
    bool ask(WWindow *owner, QPrinter &printer);
    // `printer` back on the system's printers, once there are some again.
    void giveBack(QPrinter &printer);

private:
    WFileDialog m_dialog;
    bool m_used = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

bool PdfWithoutPrinter::ask(WWindow *owner, QPrinter &printer)
{
    const std::shared_ptr<bool> alive = m_alive;
    WMessageBox::Show(owner, "Print", "No printer is set up on this computer, so the page is printed to a PDF file.",
                      WMessageBox::Kind::Information);
    if (!*alive)
        return false;
    m_dialog.SetOwner(owner);
    WString name;
    if (!m_dialog.AskSaveName("Print to PDF File", "PDF files (*.pdf)", "pdf", name) || !*alive)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(name.str()));
    m_used = true;
    return true;
}

void PdfWithoutPrinter::giveBack(QPrinter &printer)
{
    // The system's dialog takes only a printer of the system's.
    if (!std::exchange(m_used, false))
        return;
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
}

} // namespace

struct WPrintDialog::Private {
    // Made on first use: a printer loads the system's print support (its
    // plugin and the libraries behind it), which start-up need not wait for.
    std::optional<QPrinter> printer;
    std::optional<Choice> last;
    // A Windows system without printers prints to a PDF file instead.
    PdfWithoutPrinter withoutPrinter;
    // While Show() runs: its dialog. Last, so that it goes first.
    wmodal::DialogRun run;
};

WPrintDialog::WPrintDialog() : d(new Private) {}

WPrintDialog::~WPrintDialog() { delete d; }

QPrinter *WPrintDialog::Printer() const
{
    if (!d->printer)
        d->printer.emplace(QPrinter::HighResolution);
    return &*d->printer;
}

const wprint::QueueChoice *WPrintDialog::ChosenQueue() const { return nullptr; }

void WPrintDialog::SetSystemHasPrinterForTests(std::function<bool()> answer)
{
    systemHasPrinterForTests() = std::move(answer);
}

bool WPrintDialog::Show()
{
    if (d->run.Running())
        return false;
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    QPrinter *printer = Printer();
    const bool printers = systemHasPrinter();
    if (printers)
        d->withoutPrinter.giveBack(*printer);
    if (d->last)
        applyToPrinter(*printer, *d->last);
    // The pages of one print are never offered again.
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(0, 0);
    if (const std::function<bool()> &answer = AnswerForTests()) {
        const bool accepted = answer();
        if (accepted)
            d->last = choiceOf(*printer);
        return accepted;
    }
    if (!printers) {
        // No printer names a paper: the locale's, until the user chose one.
        if (!d->last)
            printer->setPageSize(QPageSize(wprint::localePaper()));
        return d->withoutPrinter.ask(m_owner, *printer);
    }

    // On the heap and watched: the window it belongs to may go while it runs.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer, parent);
    const std::optional<bool> ran = d->run.Exec(dialog);
    if (!ran)
        return false;
    delete dialog.data();
    const bool accepted = *ran;
    if (accepted)
        d->last = choiceOf(*printer);
    return accepted;
}
