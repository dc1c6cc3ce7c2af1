/*
 * Turns a print into a PDF file when the system lists no printer: ask() tells the user, gets a
 * file name and points the QPrinter at it, and giveBack() undoes exactly that.
 */
#include "NoPrinter.h"

#include "WMessageBox.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <utility>

namespace wprint {

namespace {
std::function<bool()> &answerForTests()
{
    static std::function<bool()> answer;
    return answer;
}
} // namespace

void setSystemHasPrinterForTests(std::function<bool()> answer) { answerForTests() = std::move(answer); }

bool systemHasPrinter()
{
    if (const std::function<bool()> &answer = answerForTests())
        return answer();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool PdfWithoutPrinter::ask(WWindow *owner, QPrinter &printer)
{
    // Copied to the stack so that the flag outlives this object: the destructor sets it false, and
    // each dialog is followed by a look at it.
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

// Acts only after an ask() that succeeded, and clears that mark, so a second call changes nothing.
void PdfWithoutPrinter::giveBack(QPrinter &printer)
{
    // The system's dialog takes only a printer of the system's.
    if (!std::exchange(m_used, false))
        return;
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
}

} // namespace wprint
