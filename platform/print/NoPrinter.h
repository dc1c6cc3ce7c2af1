// Printing on a Windows system that has no printer at all (none installed,
// or its print spooler switched off). Windows' own print dialog cannot be
// shown then and offers no file of its own, so the page is offered as a
// PDF file instead: one line says why, and a file dialog asks for its name.
// The document then takes the same path as a print to a file elsewhere.
#pragma once

#include "WFileDialog.h"

#include <functional>
#include <memory>

class QPrinter;
class WWindow;

namespace wprint {

// Whether the system offers any printer now; asked at every print, so that
// a printer set up later is offered as usual.
bool systemHasPrinter();

// Where a test cannot add a printer to the system: while set, it answers
// instead of the system. For tests only.
void setSystemHasPrinterForTests(std::function<bool()> answer);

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

} // namespace wprint
