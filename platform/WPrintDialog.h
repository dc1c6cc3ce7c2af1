// WPrintDialog: the print dialog around one printer object, made on first
// use and kept as long as the W object. The choice of one print is offered
// again in the next: the queue, or "Print to File (PDF)" with its file name,
// the copies and the paper; the pages always start at "All pages".
//
// On Windows it is the system's own dialog (QPrintDialog). On Linux it is
// the layer's own (print/PrintChooser.h): the toolkit's dialog asks the
// print server, with no timeout, when it is built, when the queue changes
// and on Print, so a server gone silent would hold the window. There the
// queues are listed off the GUI thread before the dialog opens (the user is
// told within about two seconds when the server does not answer, and can
// print to a file), and the printer carries only the document's settings:
// the queue chosen is ChosenQueue(), to which the finished PDF is submitted.
//
// The dialog runs its own event loop. A window closing meanwhile ends it as
// if cancelled (see ModalRun.h); the W object may even be destroyed from
// inside that loop, and Show() then returns false without touching it.
#pragma once

#include "WWindow.h"

#include <functional>

class QPrinter;
namespace wprint {
struct QueueChoice;
}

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
    // The print server's queue of the last accepted dialog where the printer
    // does not name it itself (Linux); null for a file, and on Windows.
    const wprint::QueueChoice *ChosenQueue() const;

    // Where a test cannot answer the system's own dialog (Windows): while an
    // answer is set, Show() takes it instead of showing the dialog, as if
    // the user had pressed Print (true) or Cancel (false) on the printer as
    // the dialog would have shown it. For tests only.
    static void SetAnswerForTests(std::function<bool()> answer);
    // Where a test cannot add a printer to the system (Windows): while set,
    // it says whether the system has one. For tests only.
    static void SetSystemHasPrinterForTests(std::function<bool()> answer);

private:
    // The answer SetAnswerForTests() set, or none.
    static const std::function<bool()> &AnswerForTests();

    WWindow *m_owner = nullptr;
    // Each system's own, with the rest of the class but the test answer:
    // WPrintDialog_posix.cpp and WPrintDialog_windows.cpp, one chosen by
    // CMake.
    struct Private;
    Private *d;
};
