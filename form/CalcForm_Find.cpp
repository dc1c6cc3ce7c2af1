// What Find Dimension for Weight reads of the form and how its answer is
// applied, as the user would paste it; the asking is FindFeature's.
#include "CalcForm.h"

#include "InputTable.h"
#include "metric.h"
#include "units.h"

FindFeature::From CalcForm::FindFrom()
{
    const auto state = [this] {
        // The search reads inches, whatever the boxes show: a box shown in
        // millimetres or with a decimal comma is handed over as the inches
        // it reads as.
        const bool asTyped = !Metric() && !m_decimalComma;
        calc::FormState state;
        for (std::size_t box = 0; box < inputTable.size(); ++box) {
            WTextBox *control = this->*inputTable[box].box;
            const WString text = control->GetText();
            state.texts[box] = asTyped                         ? text.str()
                               : calc::isLength(InputBox(box)) ? calc::inchesText(BoxNumber(control, text))
                                                               : ReadableText(text);
            state.numbers[box] = this->*inputTable[box].value;
        }
        state.taperRate = taperRate;
        state.fluteOn = FlutingOnCheckBox->IsChecked();
        state.material = MaterialInForce();
        return state;
    };
    const auto caption = [](calc::InputBox box) { return WString(calc::boxTable[box].name); };
    const auto shown = [this, caption] {
        return FindWeightDialog::Shown{UnitsInForce(), Metric(), m_decimalComma, caption};
    };
    const auto apply = [this](const FindWeightDialog::Answer &answer) {
        // One change of the box, as a paste: its change chain runs once.
        (this->*inputTable[calc::boxOf(answer.what)].box)->SetText(answer.text);
        // The flutes count only with Flute on, whose click computes by itself.
        if (calc::isFluteChoice(answer.what) && !FlutingOnCheckBox->IsChecked())
            FlutingOnCheckBox->Click();
        else
            ComputeBarrelWeight_Click(nullptr, nullptr);
    };
    return {state, caption, shown, apply};
}
