// WProgressDialog: the progress of a long task in steps, with a Cancel
// button (QProgressDialog), modal to its owner window. It comes up once the
// task has taken longer than a glance (0.4 s), however few its steps; a
// short task shows nothing. Steps may be small: the event loop turns about
// every 20 ms from the first step on, the user's input waiting until the
// dialog shows. While it runs, a window that closes ends it as if cancelled.
#pragma once

#include "WString.h"
#include "WWindow.h"

class WProgressDialog : public WObject {
public:
    WProgressDialog();
    ~WProgressDialog() override;

    void SetOwner(WWindow *owner) { m_owner = owner; }
    // Begins a task of `steps` steps, described by `label`.
    void Start(const WString &label, int steps);
    // Reports `done` steps finished and lets the window answer the user;
    // false once the task is to stop (Cancel, or the window closing).
    bool Step(int done);
    // Ends the task and removes the dialog.
    void Finish();

    // How long a task runs before its progress shows, for every dialog
    // started from then on (defaultShowDelayMs unless set; 0 shows it at
    // once).
    static void SetShowDelay(int milliseconds);
    static constexpr int defaultShowDelayMs = 400;

private:
    WWindow *m_owner = nullptr;
    struct Private;
    Private *d;
};
