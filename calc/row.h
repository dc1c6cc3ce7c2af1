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

// The slots of a result row's texts, in the order of the row.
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

// The box texts exactly as read, and the deflection as already formatted,
// by slot.
using RowTexts = std::array<WString, rowSlots>;

// One slot, in slot order: the spaces behind its text in a fluted and in a plain
// row; a slot a plain row leaves out has no plain gap.
struct RowSlotLayout {
    std::uint32_t flutedGap;
    std::uint32_t plainGap;
    bool inPlainRow;
};
inline constexpr std::array<RowSlotLayout, rowSlots> rowLayout = {{
    {5, 5, true},
    {7, 7, true},
    {8, 8, true},
    {7, 21, true},
    {11, 0, false},
    {5, 5, true},
    {4, 4, true},
    {5, 5, true},
    {5, 5, true},
    {5, 5, true},
    {4, 4, true},
    {0, 0, true},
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
