// WShortcut: a key combination of a window (QShortcut): while that window is
// the active one, pressing the keys raises ActivateEvent, whichever of its
// controls has the focus.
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
    void Destroy();

private:
    struct Private;
    Private *d;
};
