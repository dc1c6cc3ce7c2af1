#include "WProgressDialog.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {
// How long a task may take before its progress is shown.
constexpr int showAfterMs = 1000;
// How often a step lets the window answer: often enough for Cancel and a
// repaint to feel immediate, seldom enough for steps of a few microseconds.
constexpr int answerEveryMs = 20;
} // namespace

struct WProgressDialog::Private {
    QPointer<QProgressDialog> dialog;
    std::optional<wmodal::Run> run;
    QElapsedTimer started;
    qint64 answeredAt = 0;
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
    // Shown by Step after a second whatever the steps so far predict: the
    // toolkit's own estimate keeps a task of one long step out of sight.
    dialog->setMinimumDuration(std::numeric_limits<int>::max());
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    d->dialog = dialog;
    d->run.emplace([this] {
        if (d->dialog)
            d->dialog->cancel();
    });
    dialog->setValue(0);
    d->started.start();
    d->answeredAt = 0;
}

bool WProgressDialog::Step(int done)
{
    if (!d->dialog || !d->run)
        return false;
    const qint64 now = d->started.elapsed();
    if (now - d->answeredAt >= answerEveryMs) {
        d->answeredAt = now;
        if (!d->dialog->isVisible() && now >= showAfterMs)
            d->dialog->show();
        d->dialog->setValue(std::min(done, d->dialog->maximum()));
        // Once the progress is on screen the event loop runs here, so Cancel,
        // a repaint or a closing window are seen between two steps.
        if (d->dialog && d->dialog->isVisible())
            QCoreApplication::processEvents();
    }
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
