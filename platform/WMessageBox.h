// WMessageBox: a message the user reads and acknowledges (QMessageBox with
// one OK button), modal to its owner window. While it is up, a window that
// closes ends it as if acknowledged.
#pragma once

#include "WString.h"
#include "WWindow.h"

class WMessageBox {
public:
    enum class Kind { Information, Warning };

    // Shows `text` under `caption` and returns once the user has answered.
    // A message that cannot be shown (no memory for it) is dropped.
    static void Show(WWindow *owner, const WString &caption, const WString &text, Kind kind = Kind::Warning);
};
