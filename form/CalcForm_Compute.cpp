// The barrel computations of the form: input rules, the change handlers that
// keep the length boxes consistent, the three computations and the barrel
// group presets. The arithmetic lives in calc/kernels.cpp and the change
// chains in calc/chains.cpp; these handlers read the boxes, call them and
// write the boxes, in a fixed order: every write into a box with a change
// handler runs that handler before the next step.
#include "CalcForm.h"

#include "InputTable.h"
#include "WMessageBox.h"
#include "barrel.h"
#include "kernels.h"
#include "reading.h"
#include "metric.h"
#include "units.h"

#include <algorithm>

#include <new>

namespace {

constexpr const char *tableFullMessage =
    "The results table is full: there is not enough memory for another row. "
    "The new barrel weight is shown but was not added to the table.";

} // namespace

double CalcForm::TextToNumber(const WString &text) const { return calc::TextToNumber(text.str()); }

double CalcForm::Read(WTextBox *box, WString &text)
{
    text = box->GetText();
    // The mark follows the text: worked out again only when the text changed.
    auto slot = std::find_if(m_marked.begin(), m_marked.end(),
                             [box](const auto &marked) { return marked.first == box || marked.first == nullptr; });
    if (slot != m_marked.end() && (slot->first != box || !(slot->second == text))) {
        box->SetMark(WString(calc::readNote(m_decimalComma ? ReadableText(text) : text.str())));
        *slot = {box, text};
    }
    return BoxNumber(box, text);
}

void CalcForm::NameForScreenReaders()
{
    // An input box is announced by the label that captions it, a result box
    // by the result it shows.
    for (const InputRow &input : inputTable)
        (this->*input.label)->SetBuddy(this->*input.box);
    const std::pair<WWindow *, const char *> spokenNames[] = {
        {BarrelWeightText, "Barrel weight"},
        {FluteWeightText, "Flute weight"},
        {stiffnessText, "Barrel stiffness"},
        {BarrelList, "Results"},
    };
    for (const auto &[control, spoken] : spokenNames)
        control->SetAccessibleName(spoken);
    DescribeFigures();
}

void CalcForm::ReadAllInputs()
{
    for (const InputRow &input : inputTable)
        this->*input.value = Read(this->*input.box, this->*input.text);
}

calc::Barrel CalcForm::BarrelRead() const
{
    calc::BoxNumbers numbers{};
    for (std::size_t box = 0; box < inputTable.size(); ++box)
        numbers[box] = this->*inputTable[box].value;
    return calc::barrelOf(numbers, MaterialInForce());
}

// The window's boxes as the change chains see them: a write is a real
// set-text, whose change event runs the box's handler and so its chain.
class CalcForm::Chains final : public calc::ChainHost {
public:
    explicit Chains(CalcForm &form) : m_form(form) {}
    double &Number(InputBox box) override { return m_form.*inputTable[box].value; }
    double &TaperRate() override { return m_form.taperRate; }
    void ReadBox(InputBox box) override
    {
        const InputRow &input = inputTable[box];
        m_form.*input.value = m_form.Read(m_form.*input.box, m_form.*input.text);
    }
    void WriteBox(InputBox box, const WString &text) override
    {
        if (m_form.m_inGroupClick)
            m_form.m_groupBoxes |= std::uint32_t(1) << box;
        WTextBox *target = m_form.*inputTable[box].box;
        if (calc::isLength(box))
            m_form.WriteLength(target, m_form.Written(text));
        else
            target->SetText(m_form.Written(text));
    }
    void WriteWorkedLength(InputBox box, const char *inchFormat, double inches) override
    {
        if (m_form.m_inGroupClick)
            m_form.m_groupBoxes |= std::uint32_t(1) << box;
        m_form.WriteWorkedLength(m_form.*inputTable[box].box, inchFormat, inches);
    }
    void ComputeFluteWeight() override { m_form.FluteWeight_Click(nullptr, nullptr); }
    void ComputeBarrelWeight() override { m_form.ComputeBarrelWeight_Click(nullptr, nullptr); }
    int &ClampingFluteLength() override { return m_form.m_clampingFluteLength; }

private:
    CalcForm &m_form;
};

bool CalcForm::RunChain(void (*chain)(calc::ChainHost &))
{
    const EditScope edit(*this, chain);
    Chains chains(*this);
    chain(chains);
    return false;
}

bool CalcForm::textBarrelLength_Change(WObject *, WEventData *) { return RunChain(calc::barrelLengthChanged); }

bool CalcForm::textCylLength_Change(WObject *, WEventData *) { return RunChain(calc::cylLengthChanged); }

bool CalcForm::textTaperLength_Change(WObject *, WEventData *) { return RunChain(calc::taperLengthChanged); }

bool CalcForm::textNumFlutes_Change(WObject *, WEventData *) { return RunChain(calc::fluteShapeChanged); }

bool CalcForm::textFluteWidth_Change(WObject *, WEventData *) { return RunChain(calc::fluteShapeChanged); }

bool CalcForm::textFluteDepth_Change(WObject *, WEventData *) { return RunChain(calc::fluteShapeChanged); }

bool CalcForm::textFluteLength_Change(WObject *, WEventData *) { return RunChain(calc::fluteLengthChanged); }

bool CalcForm::FluteWeight_Click(WObject *, WEventData *)
{
    ReadAllInputs();
    const calc::Barrel barrel = BarrelRead();
    fluteVolume = calc::fluteVolume(barrel.flutes);
    fluteWeight = fluteVolume * barrel.material.density;
    FluteWeightText->SetText(Written(WString::Format(" %5.2f ", m_metric ? fluteWeight * calc::kgPerLb : fluteWeight) +
                                     UnitsInForce().weightShown));
    ResultFilled(FluteWeightText);
    return false;
}

bool CalcForm::computeStiffness_Click(WObject *, WEventData *)
{
    ReadAllInputs();
    // Only the straight option decides the formula, whatever the taper length.
    deflection = calc::deflection(BarrelRead(), straightTaperOption->IsChecked());
    stiffnessText->SetText(DeflectionText(deflection, m_metric));
    stiffnessText->SetMark(WString(calc::deflectionNote(deflection)));
    ResultFilled(stiffnessText);
    deflectionStr = DeflectionNumber(deflection, m_metric);
    return false;
}

bool CalcForm::ComputeBarrelWeight_Click(WObject *source, WEventData *event)
{
    ReadAllInputs();
    computeStiffness_Click(source, event);
    // Runs whatever Flute on says, so the flute weight box always shows what
    // the flutes would remove.
    FluteWeight_Click(source, event);
    if (!FlutingOnCheckBox->IsChecked()) {
        fluteWeight = 0;
        fluteVolume = 0;
    }

    const double weight = ShowBarrelWeight();
    // Put in the row in the units in force, as shown.
    const double weightShown = m_metric ? weight * calc::kgPerLb : weight;

    calc::RowTexts texts;
    for (const calc::BoxRow &box : calc::boxTable)
        if (box.slot != calc::rowSlots)
            texts[box.slot] = this->*inputTable[box.box].text;
    texts[calc::slotDeflection] = Written(deflectionStr);
    // A row that finds no memory, here or in the list, is refused like a row
    // of a full list; the weight box keeps the new weight.
    bool added = false;
    try {
        const bool fluted = FlutingOnCheckBox->IsChecked();
        const WString row = WrittenRow(calc::resultRow(weightShown, fluted, texts, UnitsInForce()), fluted, texts);
        const int index = BarrelList->AddString(row);
        RecordRow(index, row, texts, weight, fluted);
        added = index >= 0;
    } catch (const std::bad_alloc &) {
    }
    if (added) {
        m_toldTableFull = false;
    } else if (!m_toldTableFull) {
        // Said once: a user adding rows in a row would otherwise get the
        // same message on every click.
        m_toldTableFull = true;
        WMessageBox::Show(this, "Results Table", tableFullMessage);
    }
    return false;
}

double CalcForm::ShowBarrelWeight()
{
    const double weight = calc::barrelWeight(BarrelRead(), fluteVolume);
    const double weightShown = m_metric ? weight * calc::kgPerLb : weight;
    BarrelWeightText->SetText(Written(WString::Format("%5.2f ", weightShown) + UnitsInForce().weightShown));
    BarrelWeightText->SetMark(WString(calc::weightNote(weight)));
    ResultFilled(BarrelWeightText);
    return weight;
}

bool CalcForm::FlutingOnCheckBox_Click(WObject *source, WEventData *event)
{
    ComputeBarrelWeight_Click(source, event);
    return false;
}

bool CalcForm::RunGroup(WOptionButton *CalcForm_Base::*option)
{
    for (std::size_t i = 0; i < groupTable.size(); ++i) {
        if (groupTable[i].option != option)
            continue;
        // Every write of the click counts, the chains' own included; Undo
        // Typing takes them back as one.
        const EditScope edit(*this, nullptr);
        m_group = static_cast<int>(i);
        m_groupBoxes = 0;
        m_inGroupClick = true;
        Chains chains(*this);
        calc::applyGroup(chains, groupTable[i].preset);
        m_inGroupClick = false;
        for (std::size_t box = 0; box < inputBoxes; ++box)
            if (m_groupBoxes & (std::uint32_t(1) << box))
                m_groupTexts[box] = (this->*inputTable[box].box)->GetText();
    }
    return false;
}

int CalcForm::NamedGroup() const
{
    const int checked = CheckedGroup();
    if (checked < 0 || checked != m_group)
        return -1;
    if (m_inGroupClick)
        return checked;
    // The texts as this computation read them.
    for (std::size_t box = 0; box < inputBoxes; ++box)
        if ((m_groupBoxes & (std::uint32_t(1) << box)) && !(this->*inputTable[box].text == m_groupTexts[box]))
            return -1;
    return checked;
}

int CalcForm::CheckedGroup() const
{
    int checked = -1;
    for (std::size_t i = 0; i < groupTable.size(); ++i)
        if ((this->*groupTable[i].option)->IsChecked())
            checked = static_cast<int>(i);
    return checked;
}

bool CalcForm::maxHeavyVarmitTaperOption_Click(WObject *, WEventData *)
{
    return RunGroup(&CalcForm_Base::maxHeavyVarmitTaperOption);
}

bool CalcForm::varmitTaperOption_Click(WObject *, WEventData *) { return RunGroup(&CalcForm_Base::varmitTaperOption); }

bool CalcForm::hunterTaperOption_Click(WObject *, WEventData *) { return RunGroup(&CalcForm_Base::hunterTaperOption); }

bool CalcForm::straightTaperOption_Click(WObject *, WEventData *)
{
    return RunGroup(&CalcForm_Base::straightTaperOption);
}

bool CalcForm::nonstandardTaperOption_Click(WObject *, WEventData *)
{
    return RunGroup(&CalcForm_Base::nonstandardTaperOption);
}
