// The figures kept true to the choices in force: a length a change chain
// works out in millimetres, the decimal comma in what the program writes,
// the results filled again after a change of material or units, the Results
// Table's headings after a switch, and what each result is, said in the
// tooltip of the button that captions it.
#include "CalcForm.h"

#include "InputTable.h"
#include "kernels.h"
#include "metric.h"

#include <algorithm>
#include <cctype>

namespace {

// The result boxes a computation fills, in the order of the filled bits.
constexpr WTextBox *CalcForm_Base::*resultBoxes[] = {
    &CalcForm_Base::BarrelWeightText,
    &CalcForm_Base::FluteWeightText,
    &CalcForm_Base::stiffnessText,
};

constexpr const char *weightDescription =
    "The finished barrel's weight in the material in force, the flutes taken off while Flute on is checked.";
constexpr const char *fluteWeightDescription =
    "The weight the flutes remove. It is taken off the barrel weight only while Flute on is checked; with Flute "
    "on unchecked it is shown and not subtracted.";
constexpr const char *stiffnessDescription =
    "The muzzle's deflection under a 1 lb load by the shop's formula: the barrel as turned, the flutes not cut. "
    "Barrel Details gives it for the beam with the flutes cut.";

// The input boxes' captions in millimetres, in the order of InputBox: each
// names its unit in the room of the inch caption, shortened where it must
// be. In inches the captions are the template's, with no unit.
constexpr const char *metricCaptions[] = {
    "Barrel Len. (mm)", "Bore Size (mm)", "Thread Len. (mm)", "Cyl. Length (mm)",
    "Taper Len. (mm)",  "Thread Dia. (mm)", "Cyl. Dia. (mm)", "Muzzle Dia. (mm)",
    "Number of Flutes", "Flute Width (mm)", "Flute Depth (mm)", "Flute Len. (mm)",
};
static_assert(std::size(metricCaptions) == inputBoxes, "a caption for each input box");

} // namespace

WString CalcForm::Written(const WString &text) const
{
    if (!m_decimalComma)
        return text;
    // A point is a decimal point only before a digit: "lbs." keeps its own.
    std::string written = text.str();
    for (std::size_t i = 0; i + 1 < written.size(); ++i)
        if (written[i] == '.' && std::isdigit(static_cast<unsigned char>(written[i + 1])))
            written[i] = ',';
    return WString(written);
}

std::string CalcForm::CommaField(std::size_t field, std::string text) const
{
    if (!m_decimalComma)
        return text;
    bool number = field < inputBoxes;
    for (const std::string_view name : {"Barrel Weight", "Flute Weight", "Deflection"})
        number = number || (field >= inputBoxes && field - inputBoxes < ResultColumnCount()
                            && ResultColumnName(field - inputBoxes) == name);
    return number ? Written(WString(text)).str() : text;
}

void CalcForm::CommaFields(std::vector<std::string> &fields) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = CommaField(i, std::move(fields[i]));
}

WString CalcForm::WrittenRow(const WString &row, bool fluted, const calc::RowTexts &texts) const
{
    if (!m_decimalComma)
        return row;
    // The weight in front of the first box's text; the texts are as typed,
    // the deflection already written.
    const std::size_t weightEnd = calc::rowStarts(row.str(), fluted, texts)[0];
    return Written(WString(row.str().substr(0, weightEnd))) + WString(row.str().substr(weightEnd));
}

void CalcForm::WriteWorkedLength(WTextBox *box, const char *inchFormat, double inches)
{
    if (!m_metric) {
        box->SetText(Written(WString::Format(inchFormat, inches)));
        return;
    }
    // In millimetres with two decimals, from the number: no inch text stands
    // behind it, so it reads, and comes back to inches, as typed millimetres.
    std::erase_if(m_unitTexts, [box](const UnitTexts &kept) { return kept.box == box; });
    box->SetText(Written(WString(calc::millimetresText(inches))));
}

void CalcForm::ResultFilled(WTextBox *box)
{
    for (std::size_t i = 0; i < std::size(resultBoxes); ++i)
        if (this->*resultBoxes[i] == box)
            m_resultTexts[i] = box->GetText();
}

unsigned CalcForm::FilledResults() const
{
    // Filled by a computation while it still shows what that wrote: a box
    // the user typed over is the user's.
    unsigned filled = 0;
    for (std::size_t i = 0; i < std::size(resultBoxes); ++i) {
        const WTextBox *box = this->*resultBoxes[i];
        if (box && !m_resultTexts[i].IsEmpty() && box->GetText() == m_resultTexts[i])
            filled |= 1u << i;
    }
    return filled;
}

void CalcForm::RefillResults(unsigned filled)
{
    if (filled == 0)
        return;
    // For the boxes as they stand, with no row and no change chain: only
    // the computations' own steps.
    ReadAllInputs();
    if (filled & 4u)
        computeStiffness_Click(nullptr, nullptr);
    if (filled & 2u)
        FluteWeight_Click(nullptr, nullptr);
    if (filled & 1u) {
        // As the Compute click leaves them: no flutes unless Flute on.
        fluteVolume = FlutingOnCheckBox->IsChecked() ? calc::fluteVolume(BarrelRead().flutes) : 0.0;
        fluteWeight = fluteVolume * MaterialInForce().density;
        ShowBarrelWeight();
    }
}

void CalcForm::UnitsShown(unsigned filled)
{
    // A marked box is marked again for its converted text: a mark its old
    // text had ("read in part") goes with it.
    for (const InputRow &input : inputTable)
        if (!(this->*input.box)->GetMark().IsEmpty())
            this->*input.value = Read(this->*input.box, this->*input.text);
    RefillResults(filled);
    for (const InputRow &input : inputTable)
        (this->*input.label)
            ->SetText(m_metric ? WString(metricCaptions[boxOf(input)]) : WString(calc::boxTable[boxOf(input)].name));
    m_results.ShowUnits();
}

void CalcForm::DescribeFigures()
{
    // On the buttons that caption the result boxes: a box's own tooltip is
    // its mark's.
    ComputeBarrelWeight->SetToolTip(WString(weightDescription));
    FluteWeight->SetToolTip(WString(fluteWeightDescription));
    computeStiffness->SetToolTip(WString(stiffnessDescription));
}
