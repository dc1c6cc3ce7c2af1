/*
 * Runs a dialog modally while a flag on Exec's stack, set by the destructor, tells it whether the
 * object outlived the loop.
 */
#include "DialogRun.h"

#include "ModalRun.h"

namespace wmodal {

DialogRun::~DialogRun()
{
    if (m_destroyed)
        *m_destroyed = true;
    delete m_running.data();
}

std::optional<bool> DialogRun::Exec(QDialog *dialog)
{
    const QPointer<QDialog> watched = dialog;
    bool gone = false;
    m_running = dialog;
    m_destroyed = &gone;
    const Run run([watched] {
        if (watched)
            watched->reject();
    });
    const int result = dialog->exec();
    // The members are gone too, so return before touching them.
    if (gone)
        return std::nullopt;
    m_running = nullptr;
    m_destroyed = nullptr;
    // A dialog deleted elsewhere during the loop counts as not accepted.
    return result == QDialog::Accepted && !run.Cancelled() && watched;
}

} // namespace wmodal
