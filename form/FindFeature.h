// Barrel > Find Dimension for Weight... and Ctrl+G: asks for a target weight
// and the box to solve for, and on Apply has the form paste the answer into
// its box and compute once. The search itself is calc/solve.h's, on a copy
// of the form's state; the dialog is FindWeightDialog.
#pragma once

#include "FindWeightDialog.h"
#include "WModelessDialog.h"
#include "WShortcut.h"
#include "solve.h"

#include <functional>

class FindFeature final {
public:
    struct From {
        // The form's boxes and numbers as the search reads them (in inches,
        // with '.'), its taper rate, Flute on and material.
        std::function<calc::FormState()> state;
        // A box's caption, which names its choice.
        std::function<WString(calc::InputBox)> caption;
        // How the form shows and reads numbers now.
        std::function<FindWeightDialog::Shown()> shown;
        // Pastes the answer into its box and computes once.
        std::function<void(const FindWeightDialog::Answer &)> apply;
    };
    FindFeature(WModelessDialog &form, From from);
    FindFeature(const FindFeature &) = delete;
    FindFeature &operator=(const FindFeature &) = delete;

    // Binds Ctrl+G on the form, so that it works with the menu bar closed.
    void AddKeys();
    // Ctrl+G, for the form's other windows to take too.
    WShortcut &Keys() { return m_keys; }
    // Asks, and applies the answer unless the user cancels.
    void Ask();

private:
    bool keys_Activate(WObject *source, WEventData *event);

    WModelessDialog &m_form;
    From m_from;
    WShortcut m_keys;
};
