// The form's input boxes and barrel groups as data: each box's controls and
// members, tied to calc's box table (calc/boxes.h) by place. Every list of
// the boxes (captions for screen readers, reading, the row texts, the
// record, the table's columns, the details) is a loop over these tables;
// every use of the groups (their presets, the record's group, the Group
// column) a loop over groupTable.
#pragma once

#include "CalcForm.h"
#include "boxes.h"
#include "chains.h"
#include "row.h"
#include "rowvalues.h"
#include "units.h"

#include <array>
#include <cstddef>

// A box's controls and the form's members that hold what it read; what the
// box is (its caption, unit, row slot, the results that read it) is its row
// of calc::boxTable, by the same place.
struct InputRow {
    WTextBox *CalcForm_Base::*box;
    // Captions the box: its screen-reader name and its column's header.
    WLabel *CalcForm_Base::*label;
    double CalcForm::*value;
    WString CalcForm::*text;
};

// In label order, which is the order of InputBox and of calc::boxTable.
inline constexpr std::array<InputRow, inputBoxes> inputTable = {{
    {&CalcForm_Base::textBarrelLength, &CalcForm_Base::label_1, &CalcForm::barrelLength, &CalcForm::barrelLengthStr},
    {&CalcForm_Base::textBoreSize, &CalcForm_Base::label_2, &CalcForm::boreSize, &CalcForm::boreSizeStr},
    {&CalcForm_Base::textThreadLength, &CalcForm_Base::label_3, &CalcForm::threadLength, &CalcForm::threadLengthStr},
    {&CalcForm_Base::textCylLength, &CalcForm_Base::label_4, &CalcForm::cylLength, &CalcForm::cylLengthStr},
    {&CalcForm_Base::textTaperLength, &CalcForm_Base::label_5, &CalcForm::taperLength, &CalcForm::taperLengthStr},
    {&CalcForm_Base::textThreadDiameter, &CalcForm_Base::label_6, &CalcForm::threadDiameter,
     &CalcForm::threadDiameterStr},
    {&CalcForm_Base::textCylDiameter, &CalcForm_Base::label_7, &CalcForm::cylDiameter, &CalcForm::cylDiameterStr},
    {&CalcForm_Base::textMuzDiameter, &CalcForm_Base::label_8, &CalcForm::muzDiameter, &CalcForm::muzDiameterStr},
    {&CalcForm_Base::textNumFlutes, &CalcForm_Base::label_9, &CalcForm::numFlutes, &CalcForm::numFlutesStr},
    {&CalcForm_Base::textFluteWidth, &CalcForm_Base::label_10, &CalcForm::fluteWidth, &CalcForm::fluteWidthStr},
    {&CalcForm_Base::textFluteDepth, &CalcForm_Base::label_11, &CalcForm::fluteDepth, &CalcForm::fluteDepthStr},
    {&CalcForm_Base::textFluteLength, &CalcForm_Base::label_12, &CalcForm::fluteLength, &CalcForm::fluteLengthStr},
}};
static_assert(inputTable.size() == calc::boxTable.size(), "the input table and calc's box table differ in length");

// A row left out would be a box of nulls.
static_assert([] {
    for (const InputRow &row : inputTable)
        if (!row.box || !row.label || !row.value || !row.text)
            return false;
    return true;
}(), "the input table needs a row for each input box");

// The box an input row is for.
constexpr InputBox boxOf(const InputRow &input) { return InputBox(&input - inputTable.data()); }

// The input a box's text is, by its place in the table.
constexpr std::size_t inputOf(WTextBox *CalcForm_Base::*box)
{
    for (std::size_t i = 0; i < inputTable.size(); ++i)
        if (inputTable[i].box == box)
            return i;
    return inputTable.size();
}
static_assert(inputOf(&CalcForm_Base::textBoreSize) == inBoreSize && inputOf(&CalcForm_Base::textNumFlutes) == inNumFlutes
                  && inputOf(&CalcForm_Base::textFluteLength) == inFluteLength,
              "the input table is out of the order of InputBox");

// Each change of the form a window beside it follows: the boxes, Flute on,
// and the menu bar's choices of material, units and decimal point.
template <class Fn>
void forEachBarrelChange(CalcForm &form, Fn &&f)
{
    for (const InputRow &input : inputTable)
        if (WTextBox *box = form.*input.box)
            f(box->ChangeEvent);
    if (form.FlutingOnCheckBox)
        f(form.FlutingOnCheckBox->ClickEvent);
    f(form.menuBar.ClickEvent);
}

// The barrel groups, in the order of their options; the option's caption is
// the Group column's text.
struct GroupRow {
    WOptionButton *CalcForm_Base::*option;
    calc::GroupPreset preset;
};
inline constexpr auto groupTable = std::to_array<GroupRow>({
    {&CalcForm_Base::maxHeavyVarmitTaperOption, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst}},
    {&CalcForm_Base::varmitTaperOption, {1.2, 0.875, 5.0, 27.0, calc::GroupPreset::taperFirst}},
    {&CalcForm_Base::hunterTaperOption, {1.25, 0.725, 4.0, 27.0, calc::GroupPreset::taperFirst}},
    {&CalcForm_Base::straightTaperOption, {1.25, 1.25, 27.0, 27.0, calc::GroupPreset::lengthFirst}},
    {&CalcForm_Base::nonstandardTaperOption, {2.25, 1.25, 11.0, 34.0, calc::GroupPreset::lengthFirst}},
});
// A record keeps its group plus one in four bits.
static_assert(groupTable.size() <= 15, "more barrel groups than a row record can name");
