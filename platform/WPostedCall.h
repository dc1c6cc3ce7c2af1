// WPostedCall: raises CallEvent once from the event loop after Post(), when
// whatever is running now has returned (a zero-time QTimer). Posts that come
// while one is pending are one call: many changes inside one user action
// give one CallEvent after it.
#pragma once

#include "WObject.h"

class WPostedCall : public WObject {
public:
    WEvent CallEvent;

    WPostedCall();
    ~WPostedCall() override;

    void Post();
    // Drops a pending call.
    void Cancel();
    bool IsPending() const;

private:
    struct Private;
    Private *d;
};
