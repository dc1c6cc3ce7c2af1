// The form's input boxes and barrel groups as data. Every list of the boxes
// (captions for screen readers, reading, the row texts, the record, the
// table's columns) is a loop over inputTable; every use of the groups (their
// presets, the record's group, the Group column) a loop over groupTable.
#pragma once

#include "CalcForm.h"
#include "chains.h"
#include "row.h"
#include "rowvalues.h"
#include "units.h"

#include <array>
#include <cstddef>

struct InputRow {
    WTextBox *CalcForm_Base::*box;
    // Captions the box: its screen-reader name and its column's header.
    WLabel *CalcForm_Base::*label;
    calc::UnitKind unit;
    calc::RowSlot slot; // calc::rowSlots: the row leaves the text out
    double CalcForm::*value;
    WString CalcForm::*text;
};

// In label order, which is the order of InputBox, of a record's values and
// of the table's columns.
inline constexpr std::array<InputRow, inputBoxes> inputTable = {{
    {&CalcForm_Base::textBarrelLength, &CalcForm_Base::label_1, calc::UnitKind::length, calc::slotBarrelLength,
     &CalcForm::barrelLength, &CalcForm::barrelLengthStr},
    {&CalcForm_Base::textBoreSize, &CalcForm_Base::label_2, calc::UnitKind::length, calc::rowSlots,
     &CalcForm::boreSize, &CalcForm::boreSizeStr},
    {&CalcForm_Base::textThreadLength, &CalcForm_Base::label_3, calc::UnitKind::length, calc::slotThreadLength,
     &CalcForm::threadLength, &CalcForm::threadLengthStr},
    {&CalcForm_Base::textCylLength, &CalcForm_Base::label_4, calc::UnitKind::length, calc::slotCylLength,
     &CalcForm::cylLength, &CalcForm::cylLengthStr},
    {&CalcForm_Base::textTaperLength, &CalcForm_Base::label_5, calc::UnitKind::length, calc::slotTaperLength,
     &CalcForm::taperLength, &CalcForm::taperLengthStr},
    {&CalcForm_Base::textThreadDiameter, &CalcForm_Base::label_6, calc::UnitKind::length,
     calc::slotThreadDiameter, &CalcForm::threadDiameter, &CalcForm::threadDiameterStr},
    {&CalcForm_Base::textCylDiameter, &CalcForm_Base::label_7, calc::UnitKind::length, calc::slotCylDiameter,
     &CalcForm::cylDiameter, &CalcForm::cylDiameterStr},
    {&CalcForm_Base::textMuzDiameter, &CalcForm_Base::label_8, calc::UnitKind::length, calc::slotMuzDiameter,
     &CalcForm::muzDiameter, &CalcForm::muzDiameterStr},
    {&CalcForm_Base::textNumFlutes, &CalcForm_Base::label_9, calc::UnitKind::count, calc::slotNumFlutes,
     &CalcForm::numFlutes, &CalcForm::numFlutesStr},
    {&CalcForm_Base::textFluteWidth, &CalcForm_Base::label_10, calc::UnitKind::length, calc::slotFluteWidth,
     &CalcForm::fluteWidth, &CalcForm::fluteWidthStr},
    {&CalcForm_Base::textFluteDepth, &CalcForm_Base::label_11, calc::UnitKind::length, calc::slotFluteDepth,
     &CalcForm::fluteDepth, &CalcForm::fluteDepthStr},
    {&CalcForm_Base::textFluteLength, &CalcForm_Base::label_12, calc::UnitKind::length, calc::slotFluteLength,
     &CalcForm::fluteLength, &CalcForm::fluteLengthStr},
}};

// A row left out would be a box of nulls.
static_assert([] {
    for (const InputRow &row : inputTable)
        if (!row.box || !row.label || !row.value || !row.text)
            return false;
    return true;
}(), "the input table needs a row for each input box");

// Each slot of the row but the deflection holds exactly one box's text.
constexpr bool slotsCoveredOnce()
{
    for (std::size_t slot = 0; slot < calc::slotDeflection; ++slot) {
        int boxes = 0;
        for (const InputRow &row : inputTable)
            boxes += row.slot == slot;
        if (boxes != 1)
            return false;
    }
    return true;
}
static_assert(slotsCoveredOnce(), "a slot of the result row without its box, or with two");

// A row's record reads its boxes back by calc's table of slots and lengths.
static_assert([] {
    for (std::size_t i = 0; i < inputTable.size(); ++i)
        if (inputTable[i].slot != calc::boxSlots[i]
            || (inputTable[i].unit == calc::UnitKind::length) != calc::isLength(InputBox(i)))
            return false;
    return true;
}(), "the input table and calc::boxSlots disagree");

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

// The barrel groups, in the order of their options; the option's caption is
// the Group column's text.
struct GroupRow {
    WOptionButton *CalcForm_Base::*option;
    calc::GroupPreset preset;
};
inline constexpr auto groupTable = std::to_array<GroupRow>({
    {&CalcForm_Base::maxHeavyVarmitTaperOption, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::tapered}},
    {&CalcForm_Base::varmitTaperOption, {1.2, 0.875, 5.0, 27.0, calc::GroupPreset::tapered}},
    {&CalcForm_Base::hunterTaperOption, {1.25, 0.725, 4.0, 27.0, calc::GroupPreset::tapered}},
    {&CalcForm_Base::straightTaperOption, {1.25, 1.25, 27.0, 27.0, calc::GroupPreset::straight}},
    {&CalcForm_Base::nonstandardTaperOption, {2.25, 1.25, 11.0, 34.0, calc::GroupPreset::straight}},
});
// A record keeps its group plus one in four bits.
static_assert(groupTable.size() <= 15, "more barrel groups than a row record can name");
