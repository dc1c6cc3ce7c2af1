// WShortcut: a key combination of a window (QShortcut): while that window is
// the active one, pressing the keys raises ActivateEvent, whichever of its
// controls has the focus. The same keys may be given to more windows (an
// owner's keys in the windows it opens), each raising the one event.
#pragma once

#include "WObject.h"

#include <string_view>

class WWindow;

class WShortcut : public WObject {
public:
    WEvent ActivateEvent;

    WShortcut();
    ~WShortcut() override;

    // Keys in the portable form ("Ctrl+D"); false when the window has no
    // widget or the keys do not read as a combination.
    bool Create(WWindow *window, std::string_view keys);
    // The keys alone, for windows given later; false when they do not read
    // as a combination.
    bool SetKeys(std::string_view keys);
    // The keys in `window` too, as long as it exists; once per window.
    bool AddWindow(WWindow *window);
    void Destroy();

private:
    struct Private;
    Private *d;
};
