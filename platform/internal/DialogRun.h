// A toolkit dialog that a W object runs modally, where the W object may be
// destroyed from inside the dialog's own loop (its window closing, say):
// the dialog goes with it, first, as it may use the object's state, and
// the run learns that it must not come back. Inside the platform layer only.
#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

namespace wmodal {

class DialogRun {
public:
    DialogRun() = default;
    ~DialogRun();
    DialogRun(const DialogRun &) = delete;
    DialogRun &operator=(const DialogRun &) = delete;

    // Whether a dialog of this run is up now.
    bool Running() const { return !m_running.isNull(); }
    // Runs `dialog` modally as the one running: empty when the owner was
    // destroyed from inside its loop (and the dialog with it), else whether
    // it was accepted; a window closing meanwhile cancels it (ModalRun.h).
    std::optional<bool> Exec(QDialog *dialog);

private:
    QPointer<QDialog> m_running;
    bool *m_destroyed = nullptr;
};

} // namespace wmodal
