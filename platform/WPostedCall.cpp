/*
 * The single-shot timer's active state is the only record of a pending call.
 */
#include "WPostedCall.h"

#include <QTimer>

struct WPostedCall::Private {
    QTimer timer;
};

WPostedCall::WPostedCall() : d(new Private)
{
    d->timer.setSingleShot(true);
    d->timer.setInterval(0);
    QObject::connect(&d->timer, &QTimer::timeout, &d->timer, [this] {
        WEventData record;
        CallEvent.Raise(this, &record);
    });
}

// Deleting the timer drops a pending call, so its lambda cannot fire afterwards.
WPostedCall::~WPostedCall() { delete d; }

void WPostedCall::Post()
{
    if (!d->timer.isActive())
        d->timer.start();
}

void WPostedCall::Cancel() { d->timer.stop(); }

bool WPostedCall::IsPending() const { return d->timer.isActive(); }
