// WShortcut: keys that raise an event while a window or any of its controls
// has the focus (a QShortcut on the window). ActivateEvent is raised each
// time the keys are pressed.
#pragma once

#include "WWindow.h"

#include <string_view>

class WShortcut : public WObject {
public:
    WEvent ActivateEvent;

    WShortcut();
    ~WShortcut() override;
    WShortcut(const WShortcut &) = delete;
    WShortcut &operator=(const WShortcut &) = delete;

    // Binds `keys` in the portable form ("Ctrl+G") on `window`, which must
    // have a widget; false otherwise.
    bool Attach(WWindow &window, std::string_view keys);

private:
    struct Private;
    Private *d;
};
