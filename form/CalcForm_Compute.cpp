// The barrel computations of the form: input rules, the change handlers that
// keep the length boxes consistent, the three computations and the barrel
// group presets. The arithmetic lives in calc/kernels.cpp; these handlers read
// the boxes, call the kernels and write the boxes, in a fixed order: every write
// into a box with a change handler runs that handler before the next step.
#include "CalcForm.h"

#include "WMessageBox.h"
#include "kernels.h"
#include "reading.h"

#include <algorithm>

#include <new>

namespace {

// Number formats of the boxes.
constexpr const char *lengthFormat = "%5.1f";       // lengths kept consistent by the change handlers
constexpr const char *diameterFormat = "%4.3f";     // muzzle diameter, preset diameters
constexpr const char *presetLengthFormat = "%3.1f"; // preset lengths
constexpr const char *clampFormat = "%5.2f";        // flute length held to the barrel length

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
        box->SetMark(WString(calc::readNote(text.str())));
        *slot = {box, text};
    }
    return TextToNumber(text);
}

void CalcForm::ReadAllInputs()
{
    barrelLength = Read(textBarrelLength, barrelLengthStr);
    cylDiameter = Read(textCylDiameter, cylDiameterStr);
    threadLength = Read(textThreadLength, threadLengthStr);
    cylLength = Read(textCylLength, cylLengthStr);
    fluteDepth = Read(textFluteDepth, fluteDepthStr);
    numFlutes = Read(textNumFlutes, numFlutesStr);
    fluteLength = Read(textFluteLength, fluteLengthStr);
    fluteWidth = Read(textFluteWidth, fluteWidthStr);
    taperLength = Read(textTaperLength, taperLengthStr);
    boreSize = Read(textBoreSize, boreSizeStr);
    muzDiameter = Read(textMuzDiameter, muzDiameterStr);
    threadDiameter = Read(textThreadDiameter, threadDiameterStr);
}

// The three length handlers read the four lengths of the barrel; the barrel
// length handler the flute length as well.
void CalcForm::ReadLengths()
{
    barrelLength = Read(textBarrelLength, barrelLengthStr);
    taperLength = Read(textTaperLength, taperLengthStr);
    threadLength = Read(textThreadLength, threadLengthStr);
    cylLength = Read(textCylLength, cylLengthStr);
}

bool CalcForm::textBarrelLength_Change(WObject *, WEventData *)
{
    ReadLengths();
    fluteLength = Read(textFluteLength, fluteLengthStr);

    // Not written back into the taper box: its handler would write this box
    // again, without end.
    taperLength = barrelLength - cylLength;

    // The flute length handler re-reads every box, so the muzzle diameter
    // below uses the taper length and cylinder diameter as the boxes hold them.
    if (fluteLength > barrelLength)
        textFluteLength->SetText(WString::Format(lengthFormat, barrelLength));

    muzDiameter = cylDiameter - taperRate * taperLength;
    textMuzDiameter->SetText(WString::Format(diameterFormat, muzDiameter));
    return false;
}

bool CalcForm::textCylLength_Change(WObject *, WEventData *)
{
    ReadLengths();
    taperLength = barrelLength - cylLength;
    textTaperLength->SetText(WString::Format(lengthFormat, taperLength));
    return false;
}

bool CalcForm::textTaperLength_Change(WObject *, WEventData *)
{
    ReadLengths();
    barrelLength = cylLength + taperLength;
    const WString text = WString::Format(lengthFormat, barrelLength);
    textFluteLength->SetText(text);
    textBarrelLength->SetText(text);
    return false;
}

bool CalcForm::textNumFlutes_Change(WObject *source, WEventData *event) { return FluteWeight_Click(source, event); }

bool CalcForm::textFluteWidth_Change(WObject *source, WEventData *event) { return FluteWeight_Click(source, event); }

bool CalcForm::textFluteDepth_Change(WObject *source, WEventData *event) { return FluteWeight_Click(source, event); }

bool CalcForm::textFluteLength_Change(WObject *source, WEventData *event)
{
    fluteLength = Read(textFluteLength, fluteLengthStr);
    // The clamping write re-enters this handler. It must not clamp again: a
    // barrel length whose two-decimal text rounds up (27.006 -> "27.01")
    // would otherwise be clamped for ever.
    if (m_clampingFluteLength == 0 && fluteLength > barrelLength) {
        fluteLength = barrelLength;
        ++m_clampingFluteLength;
        textFluteLength->SetText(WString::Format(clampFormat, barrelLength));
        --m_clampingFluteLength;
    }
    FluteWeight_Click(source, event);
    return false;
}

bool CalcForm::FluteWeight_Click(WObject *, WEventData *)
{
    ReadAllInputs();
    fluteVolume = calc::fluteVolume(numFlutes, fluteWidth, fluteDepth, fluteLength);
    fluteWeight = fluteVolume * calc::steelDensity;
    FluteWeightText->SetText(WString::Format(" %5.2f lbs.", fluteWeight));
    return false;
}

bool CalcForm::computeStiffness_Click(WObject *, WEventData *)
{
    ReadAllInputs();
    // Only the straight option decides the formula, whatever the taper length.
    deflection = straightTaperOption->IsChecked()
                     ? calc::straightDeflection(cylLength, cylDiameter, boreSize)
                     : calc::taperedDeflection(taperLength, cylLength, cylDiameter, muzDiameter, boreSize);
    stiffnessText->SetText(WString::Format(" %6.6f in", deflection));
    stiffnessText->SetMark(WString(calc::deflectionNote(deflection)));
    deflectionStr = WString::Format("%6.6f", deflection);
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

    const double weight = calc::barrelWeight({.barrelLength = barrelLength,
                                              .boreSize = boreSize,
                                              .threadLength = threadLength,
                                              .cylLength = cylLength,
                                              .taperLength = taperLength,
                                              .threadDiameter = threadDiameter,
                                              .cylDiameter = cylDiameter,
                                              .muzDiameter = muzDiameter},
                                             fluteVolume);
    BarrelWeightText->SetText(WString::Format("%5.2f lbs.", weight));
    BarrelWeightText->SetMark(WString(calc::weightNote(weight)));

    const calc::RowTexts texts{.barrelLength = barrelLengthStr,
                               .threadLength = threadLengthStr,
                               .cylLength = cylLengthStr,
                               .taperLength = taperLengthStr,
                               .numFlutes = numFlutesStr,
                               .threadDiameter = threadDiameterStr,
                               .cylDiameter = cylDiameterStr,
                               .muzDiameter = muzDiameterStr,
                               .fluteLength = fluteLengthStr,
                               .fluteWidth = fluteWidthStr,
                               .fluteDepth = fluteDepthStr,
                               .deflection = deflectionStr};
    // A row that finds no memory, here or in the list, is refused like a row
    // of a full list; the weight box keeps the new weight.
    bool added = false;
    try {
        const bool fluted = FlutingOnCheckBox->IsChecked();
        const WString row = calc::resultRow(weight, fluted, texts);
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

bool CalcForm::FlutingOnCheckBox_Click(WObject *source, WEventData *event)
{
    ComputeBarrelWeight_Click(source, event);
    return false;
}

// Barrel groups 1 to 3: the members are set first and the taper derived from
// them before any box is written; each write then sets off its change chain,
// so the later writes format whatever the members hold by then.
bool CalcForm::RunTaperedPreset(double presetCylDiameter, double presetMuzDiameter, double presetCylLength,
                                WObject *source, WEventData *event)
{
    cylDiameter = presetCylDiameter;
    textCylDiameter->SetText(WString::Format(diameterFormat, cylDiameter));
    muzDiameter = presetMuzDiameter;
    textMuzDiameter->SetText(WString::Format(diameterFormat, muzDiameter));
    cylLength = presetCylLength;
    barrelLength = 27.0;
    taperLength = barrelLength - cylLength;
    taperRate = (cylDiameter - muzDiameter) / taperLength;
    textCylLength->SetText(WString::Format(presetLengthFormat, cylLength));
    textTaperLength->SetText(WString::Format(presetLengthFormat, taperLength));
    textBarrelLength->SetText(WString::Format(presetLengthFormat, barrelLength));
    ComputeBarrelWeight_Click(source, event);
    return false;
}

// Groups 4 and 5 keep the taper rate and write the boxes in another order:
// cylinder, barrel, then the taper derived from the members as they stand.
bool CalcForm::RunStraightPreset(double presetCylDiameter, double presetMuzDiameter, double presetCylLength,
                                 double presetBarrelLength, WObject *source, WEventData *event)
{
    cylDiameter = presetCylDiameter;
    textCylDiameter->SetText(WString::Format(diameterFormat, cylDiameter));
    muzDiameter = presetMuzDiameter;
    textMuzDiameter->SetText(WString::Format(diameterFormat, muzDiameter));
    cylLength = presetCylLength;
    textCylLength->SetText(WString::Format(presetLengthFormat, cylLength));
    barrelLength = presetBarrelLength;
    textBarrelLength->SetText(WString::Format(presetLengthFormat, barrelLength));
    taperLength = barrelLength - cylLength;
    textTaperLength->SetText(WString::Format(presetLengthFormat, taperLength));
    ComputeBarrelWeight_Click(source, event);
    return false;
}

bool CalcForm::maxHeavyVarmitTaperOption_Click(WObject *source, WEventData *event)
{
    return RunTaperedPreset(1.25, 0.925, 5.0, source, event);
}

bool CalcForm::varmitTaperOption_Click(WObject *source, WEventData *event)
{
    return RunTaperedPreset(1.2, 0.875, 5.0, source, event);
}

bool CalcForm::hunterTaperOption_Click(WObject *source, WEventData *event)
{
    return RunTaperedPreset(1.25, 0.725, 4.0, source, event);
}

bool CalcForm::straightTaperOption_Click(WObject *source, WEventData *event)
{
    return RunStraightPreset(1.25, 1.25, 27.0, 27.0, source, event);
}

bool CalcForm::nonstandardTaperOption_Click(WObject *source, WEventData *event)
{
    return RunStraightPreset(2.25, 1.25, 11.0, 34.0, source, event);
}
