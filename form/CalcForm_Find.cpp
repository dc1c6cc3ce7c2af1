// Find Dimension for Weight: the form's state handed to the search as a
// copy, and the answer applied as the user would paste it.
#include "CalcForm.h"

#include "FindWeightDialog.h"
#include "InputTable.h"
#include "metric.h"
#include "solve.h"
#include "units.h"

void CalcForm::AddFindWeightKeys()
{
    // Bound here, so that they work with the menu bar closed; the Barrel
    // menu only shows them.
    m_findWeightKeys.Create(this, "Ctrl+G");
    m_findWeightKeys.ActivateEvent.Connect(this, &CalcForm::FindDimensionForWeight);
}

bool CalcForm::FindDimensionForWeight(WObject *, WEventData *)
{
    if (!IsWindow())
        return false;
    // The search reads inches, whatever the boxes show: a box shown in
    // millimetres or with a decimal comma is handed over as the inches it
    // reads as.
    const bool asTyped = !Metric() && !m_decimalComma;
    calc::FormState state;
    for (std::size_t box = 0; box < inputTable.size(); ++box) {
        WTextBox *control = this->*inputTable[box].box;
        const WString text = control->GetText();
        state.texts[box] = asTyped                                           ? text.str()
                           : calc::isLength(InputBox(box)) ? calc::inchesText(BoxNumber(control, text))
                                                                            : ReadableText(text);
        state.numbers[box] = this->*inputTable[box].value;
    }
    state.taperRate = taperRate;
    state.fluteOn = FlutingOnCheckBox->IsChecked();
    state.material = MaterialInForce();

    std::vector<FindWeightDialog::Choice> choices;
    for (const calc::SolveFor what : calc::solveChoices)
        if (calc::isOffered(what, state))
            choices.push_back({what, (this->*inputTable[calc::boxOf(what)].label)->GetText()});

    FindWeightDialog dialog(state, std::move(choices), {UnitsInForce(), Metric(), m_decimalComma});
    const std::optional<FindWeightDialog::Answer> answer = dialog.Ask(this);
    if (!answer || !IsWindow())
        return false;
    // One change of the box, as a paste: its change chain runs once.
    (this->*inputTable[calc::boxOf(answer->what)].box)->SetText(answer->text);
    // The flutes count only with Flute on, whose click computes by itself.
    if (calc::isFluteChoice(answer->what) && !FlutingOnCheckBox->IsChecked())
        FlutingOnCheckBox->Click();
    else
        ComputeBarrelWeight_Click(nullptr, nullptr);
    return false;
}
