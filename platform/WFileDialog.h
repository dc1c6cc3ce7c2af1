// WFileDialog: the system's dialog for the name of a file to save or open
// (QFileDialog), modal to its owner window. It suggests the folder and name
// of the last file saved through it in this run. A window closing while it
// runs ends it as if cancelled (see ModalRun.h).
#pragma once

#include "WString.h"
#include "WWindow.h"

class WFileDialog : public WObject {
public:
    void SetOwner(WWindow *owner) { m_owner = owner; }

    // Asks for a file name to save under, offering files of `filter`
    // ("CSV files (*.csv)") and adding `suffix` to a name typed without one.
    // True with the chosen name when the user pressed Save; false on Cancel.
    bool AskSaveName(const WString &caption, const WString &filter, const WString &suffix, WString &name);
    // Asks for an existing file to open, offering files of `filter`. True
    // with its name when the user pressed Open.
    bool AskOpenName(const WString &caption, const WString &filter, WString &name);
    // The name a save dialog proposes, in the home folder, until a file has
    // been saved through it in this run.
    void ProposeName(const WString &fileName) { m_proposed = fileName; }

private:
    // A save dialog with a suffix, or an open dialog without one.
    bool Ask(const WString &caption, const WString &filter, const WString *saveSuffix, WString &name);
    WWindow *m_owner = nullptr;
    WString m_last;
    WString m_proposed;
};
