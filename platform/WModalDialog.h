// WModalDialog: a dialog built from a template (WModelessDialog) and shown
// modally over its owner's window. ShowModal returns once the owner calls
// EndModal, or the user presses Escape or the close box (both a cancel); the
// window stays until the owner destroys it. A window closing while it runs
// ends it as if cancelled (see internal/ModalRun.h).
#pragma once

#include "WModelessDialog.h"

class WModalDialog : public WModelessDialog {
public:
    WModalDialog();
    ~WModalDialog() override;

    // Shows the window modal to its parent and waits for the answer: true
    // when EndModal(true) ended it.
    bool ShowModal();
    void EndModal(bool accepted);
    bool IsRunning() const;

private:
    bool CloseClicked(WObject *source, WEventData *event);
    struct Private;
    Private *d;
};
