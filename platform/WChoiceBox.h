// WChoiceBox: a question the user answers with one of a few named buttons
// (QMessageBox with buttons of the owner's words), modal to its owner
// window. The first button is the default; Escape, or a window closing
// while it is up, answers Cancel.
#pragma once

#include "WString.h"
#include "WWindow.h"

#include <string>
#include <vector>

class WChoiceBox {
public:
    // Shows `text` under `caption` with a button for each of `choices`
    // (their object names "choice0", "choice1", ...) and Cancel; the place
    // of the button pressed, or -1 for Cancel.
    static int Ask(WWindow *owner, const WString &caption, const WString &text, const std::vector<std::string> &choices);
};
