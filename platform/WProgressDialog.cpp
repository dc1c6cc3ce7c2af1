#include "WProgressDialog.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {
// How long a task may take before its progress is shown: longer than a
// glance.
int showAfterMs = 400;
// How often a step lets the window answer: often enough for Cancel and a
// repaint to feel immediate, seldom enough for steps of a few microseconds.
constexpr int answerEveryMs = 20;
// Title bar heights left beside the caption for the window's icon and its
// buttons.
constexpr int captionRoomBars = 5;
} // namespace

void WProgressDialog::SetShowDelay(int milliseconds) { showAfterMs = milliseconds; }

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
    // The caption is the application's name, as the desktop gives a window
    // without a title of its own, and the dialog wide enough to show it whole
    // beside the title bar's icon and buttons; a dialog as narrow as its
    // label would have it cut short.
    const QString caption = QGuiApplication::applicationDisplayName();
    dialog->setWindowTitle(caption);
    QFont titleFont = dialog->font();
    titleFont.setBold(true);
    const int titleBar = std::max(dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog), 16);
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(),
                                     QFontMetrics(titleFont).horizontalAdvance(caption) + captionRoomBars * titleBar));
    // Shown by Step once showAfterMs have passed, whatever the steps so far
    // predict: the toolkit's own estimate keeps a task of one long step out
    // of sight.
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
    d->answeredAt = -answerEveryMs; // the first step answers at once
}

bool WProgressDialog::Step(int done)
{
    if (!d->dialog || !d->run)
        return false;
    d->dialog->setValue(std::min(done, d->dialog->maximum()));
    const qint64 now = d->started.elapsed();
    if (now - d->answeredAt >= answerEveryMs) {
        d->answeredAt = now;
        if (!d->dialog->isVisible() && now >= showAfterMs)
            d->dialog->show();
        // The event loop runs here from the first step on, so a repaint, a
        // timer or a closing window are seen between two steps; the user's
        // input waits until the progress and its Cancel are on screen.
        QCoreApplication::processEvents(d->dialog->isVisible() ? QEventLoop::AllEvents
                                                               : QEventLoop::ExcludeUserInputEvents);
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
