// A line of the results table, written once as a table of slots and gaps:
// building the row, finding where each box text starts in it and reading a
// text back all walk the same table.
#pragma once

#include "WString.h"
#include "units.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

// The box texts exactly as read, and the deflection as already formatted.
struct RowTexts {
    WString barrelLength, threadLength, cylLength, taperLength, numFlutes, threadDiameter, cylDiameter,
        muzDiameter, fluteLength, fluteWidth, fluteDepth, deflection;
};

// The slots of a result row's texts, in the order of RowTexts and of the row.
// A plain row has no number of flutes; its slot is then empty.
enum RowSlot : std::size_t {
    slotBarrelLength,
    slotThreadLength,
    slotCylLength,
    slotTaperLength,
    slotNumFlutes,
    slotThreadDiameter,
    slotCylDiameter,
    slotMuzDiameter,
    slotFluteLength,
    slotFluteWidth,
    slotFluteDepth,
    slotDeflection,
    rowSlots
};

// One slot: its text and the spaces behind it in a fluted and in a plain
// row; a slot a plain row leaves out has no plain gap.
struct RowSlotLayout {
    WString RowTexts::*text;
    std::uint32_t flutedGap;
    std::uint32_t plainGap;
    bool inPlainRow;
};
inline constexpr std::array<RowSlotLayout, rowSlots> rowLayout = {{
    {&RowTexts::barrelLength, 5, 5, true},
    {&RowTexts::threadLength, 7, 7, true},
    {&RowTexts::cylLength, 8, 8, true},
    {&RowTexts::taperLength, 7, 21, true},
    {&RowTexts::numFlutes, 11, 0, false},
    {&RowTexts::threadDiameter, 5, 5, true},
    {&RowTexts::cylDiameter, 4, 4, true},
    {&RowTexts::muzDiameter, 5, 5, true},
    {&RowTexts::fluteLength, 5, 5, true},
    {&RowTexts::fluteWidth, 5, 5, true},
    {&RowTexts::fluteDepth, 4, 4, true},
    {&RowTexts::deflection, 0, 0, true},
}};

// One line of the results table. The first six characters mark a fluted
// weight ("..*...") or a plain one ("......"); only a fluted row carries the
// number of flutes.
WString resultRow(double weight, bool fluted, const RowTexts &texts, const Units &units = inchesPounds);

// Where each text starts in `row`, the row resultRow built from `texts`.
using RowStarts = std::array<std::uint32_t, rowSlots>;
RowStarts rowStarts(std::string_view row, bool fluted, const RowTexts &texts);

// The text of one slot, from the row and its starts alone.
std::string_view rowText(std::string_view row, bool fluted, const RowStarts &starts, RowSlot slot);

} // namespace calc
