// WPrintDialog: the system print dialog (QPrintDialog) around one printer
// object, made on first use and kept as long as the W object. The choice of
// one print is offered again in the next: the queue, or "Print to File
// (PDF)" with its file name, the copies and the page setup. The toolkit's
// dialog on Linux, given the same printer again, starts from the print
// server's default queue and loses a file choice, so the dialog keeps the
// last choice itself and puts it back into the dialog's fields.
//
// The dialog runs its own event loop. A window closing meanwhile ends it as
// if cancelled (see ModalRun.h); the W object may even be destroyed from
// inside that loop, and Show() then returns false without touching it.
#pragma once

#include "WWindow.h"

#include <functional>

class QPrinter;

class WPrintDialog : public WObject {
public:
    WPrintDialog();
    ~WPrintDialog() override;

    void SetOwner(WWindow *owner) { m_owner = owner; }
    // No options to set: the dialog always shows the system's standard ones
    // (printer, copies, page setup), which is all the form asks of it.

    // Shows the dialog modally: true when the user pressed Print (OK), false
    // on Cancel, when the dialog could not be shown or when it was ended by
    // its window closing.
    bool Show();
    // The printer the dialog configures.
    QPrinter *Printer() const;

    // Where a test cannot answer the system's own dialog (Windows): while an
    // answer is set, Show() takes it instead of showing the dialog, as if
    // the user had pressed Print (true) or Cancel (false) on the printer as
    // the dialog would have shown it. For tests only.
    static void SetAnswerForTests(std::function<bool()> answer);
    // Where a test cannot add a printer to the system (Windows): while set,
    // it says whether the system has one. For tests only.
    static void SetSystemHasPrinterForTests(std::function<bool()> answer);

private:
    WWindow *m_owner = nullptr;
    struct Private;
    Private *d;
};
