// WQuestionBox: a question answered by one of the owner's buttons
// (QMessageBox), modal to its owner window. The box and each button are
// named for screen readers by their visible texts. Escape, the close box or
// a window that closes while it is up give the cancel button's answer.
#pragma once

#include "WString.h"
#include "WWindow.h"

#include <string>
#include <vector>

class WQuestionBox {
public:
    // Shows `text` under `caption` with `buttons` (their texts, '&' before
    // a mnemonic letter) in that order, `preferred` the default, and returns
    // the place of the button pressed, or `cancel`. A box that cannot be
    // shown (no memory for it) gives `cancel`.
    static int Ask(WWindow *owner, const WString &caption, const WString &text, const std::vector<std::string> &buttons,
                   int preferred, int cancel);
};
