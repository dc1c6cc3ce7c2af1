// WMessageBox: a message the user acknowledges (QMessageBox), modal to its
// owner window. A window closing while it shows ends it.
#pragma once

#include "WString.h"
#include "WWindow.h"

class WMessageBox {
public:
    // A warning: something the user asked for did not happen.
    static void Warning(WWindow *owner, const WString &caption, const WString &text);
};
