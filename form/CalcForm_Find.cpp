// Find Dimension for Weight: the form's state handed to the search as a
// copy, and the answer applied as the user would paste it.
#include "CalcForm.h"

#include "FindWeightDialog.h"
#include "InputTable.h"
#include "solve.h"
#include "units.h"

void CalcForm::AddFindWeightKeys()
{
    // Until a menu offers it, the keys alone open the dialog.
    m_findWeightKeys.Create(this, "Ctrl+G");
    m_findWeightKeys.ActivateEvent.Connect(this, &CalcForm::FindDimensionForWeight);
}

bool CalcForm::FindDimensionForWeight(WObject *, WEventData *)
{
    if (!IsWindow())
        return false;
    calc::FormState state;
    for (std::size_t box = 0; box < inputTable.size(); ++box) {
        state.texts[box] = (this->*inputTable[box].box)->GetText().str();
        state.numbers[box] = this->*inputTable[box].value;
    }
    state.taperRate = taperRate;
    state.fluteOn = FlutingOnCheckBox->IsChecked();
    state.material = calc::steel;

    std::vector<FindWeightDialog::Choice> choices;
    for (const calc::SolveFor what : calc::solveChoices)
        if (calc::isOffered(what, state))
            choices.push_back({what, (this->*inputTable[calc::boxOf(what)].label)->GetText()});

    FindWeightDialog dialog(state, std::move(choices), calc::inchesPounds);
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
