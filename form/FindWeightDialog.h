// Find Dimension for Weight: the user types a target weight and picks the
// box to solve for; the answer and the weight it gives follow as they type
// (calc/solve.h does the search, on a copy of the form's state). Apply hands
// the answer back to the form, which pastes it into its box; Cancel, Escape
// and the close box hand back nothing.
#pragma once

#include "WButtons.h"
#include "WComboBox.h"
#include "WModalDialog.h"
#include "WStatics.h"
#include "WString.h"
#include "WTextBox.h"
#include "solve.h"
#include "weightlimit.h"
#include "materials.h"
#include "metric.h"
#include "units.h"

#include <array>
#include <functional>
#include <string>
#include <optional>
#include <vector>

class FindWeightDialog final : public WModalDialog {
public:
    struct Choice {
        calc::SolveFor what;
        WString label;
    };
    struct Answer {
        calc::SolveFor what;
        WString text;
    };

    // How the form shows and reads its numbers: in millimetres and
    // kilograms with `metric`, a ',' read as the decimal point with
    // `decimalComma`. The state itself is in inches and pounds.
    struct Shown {
        const calc::Units &units;
        bool metric;
        bool decimalComma;
        // A box's caption, to name the boxes an Apply changes besides its own.
        std::function<WString(calc::InputBox)> caption = {};
    };
    FindWeightDialog(const calc::FormState &state, std::vector<Choice> choices, const Shown &shown);
    ~FindWeightDialog() override;

    // Shows the dialog over `owner` until the user answers.
    std::optional<Answer> Ask(WWindow *owner);

    WLabel targetLabel, solveForLabel, answerLabel, answerWeightLabel;
    WTextBox targetWeightText;
    WComboBox solveForChoice;
    // Which side of the target the answer may weigh (calc::weightLimits).
    WLabel limitLabel;
    WComboBox limitChoice;
    WTextBox answerText;
    // The answer's unit beside it: in or mm, nothing for a count.
    WLabel answerUnitText;
    WTextBox answerWeightText;
    WLabel solveNoteText;
    WCommandButton applyButton;
    WCommandButton cancelButton;

private:
    bool FindWeightDialog_Create(WObject *source, WEventData *event);
    bool Figures_Change(WObject *source, WEventData *event);
    bool applyButton_Click(WObject *source, WEventData *event);
    bool cancelButton_Click(WObject *source, WEventData *event);
    // Works the answer out again for the target and choice shown.
    void Refresh();
    // What an Apply of `inches` for `what` changes besides its box, said
    // before it is pressed; empty when nothing else.
    std::string AlsoChanged(calc::SolveFor what, double inches) const;

    calc::FormState m_state;
    std::vector<Choice> m_choices;
    Shown m_shown;
    std::optional<Answer> m_answer;
};
