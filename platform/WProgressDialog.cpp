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
int showAfterMs = WProgressDialog::defaultShowDelayMs;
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
    bool cancelled = false;
    bool built = false; // a built dialog gone means its window went
    // What the dialog shows once it is built.
    QString label;
    int steps = 0;
    QPointer<QWidget> parent;

    // Built when it is to show: the first dialog of a run takes a while to
    // build (its style, its fonts), which a short task need not wait for.
    void build();
};

void WProgressDialog::Private::build()
{
    auto *made = new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, steps, parent);
    made->setWindowModality(Qt::WindowModal);
    // The caption is the application's name, as the desktop gives a window
    // without a title of its own, and the dialog wide enough to show it whole
    // beside the title bar's icon and buttons; a dialog as narrow as its
    // label would have it cut short.
    const QString caption = QGuiApplication::applicationDisplayName();
    made->setWindowTitle(caption);
    QFont titleFont = made->font();
    titleFont.setBold(true);
    const int titleBar = std::max(made->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, made), 16);
    made->setMinimumWidth(
        std::max(made->minimumWidth(), QFontMetrics(titleFont).horizontalAdvance(caption) + captionRoomBars * titleBar));
    // Shown by Step once showAfterMs have passed, whatever the steps so far
    // predict: the toolkit's own estimate keeps a task of one long step out
    // of sight.
    made->setMinimumDuration(std::numeric_limits<int>::max());
    made->setAutoClose(false);
    made->setAutoReset(false);
    made->setValue(0);
    dialog = made;
    built = true;
}

WProgressDialog::WProgressDialog() : d(new Private) {}

WProgressDialog::~WProgressDialog()
{
    Finish();
    delete d;
}

void WProgressDialog::Start(const WString &label, int steps)
{
    Finish();
    d->parent = m_owner ? m_owner->GetWidget() : nullptr;
    d->label = wqt::toQString(label);
    d->steps = steps;
    d->cancelled = false;
    d->built = false;
    d->run.emplace([this] {
        d->cancelled = true;
        if (d->dialog)
            d->dialog->cancel();
    });
    d->started.start();
    d->answeredAt = -answerEveryMs; // the first step answers at once
}

bool WProgressDialog::Step(int done)
{
    if (!d->run)
        return false;
    if (d->dialog)
        d->dialog->setValue(std::min(done, d->dialog->maximum()));
    const qint64 now = d->started.elapsed();
    if (now - d->answeredAt >= answerEveryMs) {
        d->answeredAt = now;
        if (!d->dialog && !d->cancelled && now >= showAfterMs) {
            d->build();
            d->dialog->setValue(std::min(done, d->dialog->maximum()));
            d->dialog->show();
        }
        // The event loop runs here from the first step on, so a repaint, a
        // timer or a closing window are seen between two steps; the user's
        // input waits until the progress and its Cancel are on screen.
        QCoreApplication::processEvents(d->dialog && d->dialog->isVisible() ? QEventLoop::AllEvents
                                                                            : QEventLoop::ExcludeUserInputEvents);
        d->answeredAt = d->started.elapsed();
    }
    if (d->built && (!d->dialog || d->dialog->wasCanceled()))
        return false;
    return !d->cancelled && !d->run->Cancelled();
}

void WProgressDialog::Finish()
{
    d->run.reset();
    if (d->dialog) {
        d->dialog->hide();
        delete d->dialog.data();
    }
}
