#include "WProgressDialog.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>
#include <optional>

namespace {
// How long a task may take before its progress is shown.
int showAfterMs = 1000;
} // namespace

void WProgressDialog::SetShowDelay(int milliseconds) { showAfterMs = milliseconds; }

struct WProgressDialog::Private {
    QPointer<QProgressDialog> dialog;
    std::optional<wmodal::Run> run;
};

WProgressDialog::WProgressDialog() : d(new Private) {}

WProgressDialog::~WProgressDialog()
{
    Finish();
    delete d;
}

void WProgressDialog::Start(const WString &label, int steps)
{
    Finish();
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    auto *dialog = new QProgressDialog(wqt::toQString(label), QProgressDialog::tr("Cancel"), 0, steps, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(showAfterMs);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    d->dialog = dialog;
    d->run.emplace([this] {
        if (d->dialog)
            d->dialog->cancel();
    });
    dialog->setValue(0);
}

bool WProgressDialog::Step(int done)
{
    if (!d->dialog || !d->run)
        return false;
    // A modal progress dialog lets the event loop run here, so Cancel, a
    // repaint or a closing window are seen between two steps.
    d->dialog->setValue(done);
    return d->dialog && !d->dialog->wasCanceled() && !d->run->Cancelled();
}

void WProgressDialog::Finish()
{
    d->run.reset();
    if (d->dialog) {
        d->dialog->hide();
        delete d->dialog.data();
    }
}
