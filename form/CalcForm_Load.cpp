// Load Into Form: a row of the table back in the boxes, to be changed and
// computed again. Its box texts are written as the row has them (a row of
// the other units converted to the units in force), with its group, Flute on
// and material, quietly, as the units switch writes: no change chain runs,
// since a chain would rewrite the very texts being put back, and no row is
// added. The taper rate, which no box shows, is set as the row's group
// click sets it: from the preset for a group that sets it, kept for one
// that keeps it, and for a row of no group from the row's own diameters
// and taper length.
#include "CalcForm.h"

#include "InputTable.h"
#include "metric.h"
#include "reading.h"

#include <string>

namespace {

constexpr InputBox groupWrites[] = {inCylDiameter, inMuzDiameter, inCylLength, inTaperLength, inBarrelLength};

} // namespace

bool CalcForm::LoadIntoForm(int row)
{
    if (!BarrelList || row < 0 || row >= BarrelList->GetCount())
        return false;
    const std::optional<RowRecordView> record =
        rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
    // A contour's row has no boxes' texts to load.
    if (!record || record->IsContour())
        return false;
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        WTextBox *box = this->*inputTable[i].box;
        const WString text(InputField(*record, i, m_metric));
        // Back to inches, a millimetre text the row gives shows the row's
        // inches again rather than a second conversion of them.
        if (m_metric && calc::isLength(InputBox(i)))
            KeepUnitTexts(box, WString(calc::inchesText(record->Value(InputBox(i)))), text);
        box->SetTextQuietly(text);
    }
    ReadAllInputs();
    SetGroupQuietly(record->Group());
    FlutingOnCheckBox->SetCheckedQuietly(record->Fluted());
    if (record->Material() < MaterialCount() && record->Material() != m_material)
        ChooseMaterial(record->Material());

    // The results the row shows, in the units in force; the flute weight and
    // the stiffness worked out again from the boxes, as a click makes them.
    const double weight = record->Weight();
    BarrelWeightText->SetTextQuietly(WString::Format("%5.2f ", m_metric ? weight * calc::kgPerLb : weight)
                                     + UnitsInForce().weightShown);
    BarrelWeightText->SetMark(WString(calc::weightNote(weight)));
    FluteWeight_Click(nullptr, nullptr);
    computeStiffness_Click(nullptr, nullptr);
    ShowLoadedFrom(row + 1);
    StartTypingHistory();
    return true;
}

void CalcForm::ShowLoadedFrom(int row)
{
    m_loadedFrom = row;
    ShowMaterialInForce();
}

std::string CalcForm::LoadedNote() const
{
    return m_loadedFrom > 0 ? " \u2014 loaded from row " + std::to_string(m_loadedFrom) : std::string();
}

void CalcForm::SetGroupQuietly(int group)
{
    for (std::size_t i = 0; i < groupTable.size(); ++i)
        (this->*groupTable[i].option)->SetCheckedQuietly(static_cast<int>(i) == group);
    // The row names the group while these boxes hold these texts, as after
    // its click.
    m_group = group;
    m_groupBoxes = 0;
    if (group >= 0)
        for (const InputBox box : groupWrites) {
            m_groupBoxes |= std::uint32_t(1) << box;
            m_groupTexts[box] = (this->*inputTable[box].box)->GetText();
        }
    if (group >= 0 && groupTable[static_cast<std::size_t>(group)].preset.kind == calc::GroupPreset::taperFirst) {
        const calc::GroupPreset &preset = groupTable[static_cast<std::size_t>(group)].preset;
        taperRate = (preset.cylDiameter - preset.muzDiameter) / (preset.barrelLength - preset.cylLength);
    } else if (group < 0 && taperLength > 0) {
        taperRate = (cylDiameter - muzDiameter) / taperLength;
    }
}

void CalcForm::WriteBoxesQuietly(const std::array<WString, inputBoxes> &texts, int group, bool fluted)
{
    for (std::size_t i = 0; i < inputBoxes; ++i)
        (this->*inputTable[i].box)->SetTextQuietly(texts[i]);
    ReadAllInputs();
    SetGroupQuietly(group);
    FlutingOnCheckBox->SetCheckedQuietly(fluted);
}
