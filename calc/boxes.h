// The twelve input boxes as one table: each box's caption, what it is
// counted in, where a result row holds its text and which results read it.
// Every list of the boxes (the barrel, the row, a record, the table file,
// the details page) is a loop over boxTable or a lookup in it; the form ties
// its controls to it in form/InputTable.h.
#pragma once

#include "row.h"
#include "units.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

// The input boxes, in the order of their labels.
enum InputBox : std::size_t {
    inBarrelLength,
    inBoreSize,
    inThreadLength,
    inCylLength,
    inTaperLength,
    inThreadDiameter,
    inCylDiameter,
    inMuzDiameter,
    inNumFlutes,
    inFluteWidth,
    inFluteDepth,
    inFluteLength,
    inputBoxes
};

// The numbers the boxes' texts stand for, in the order of InputBox.
using BoxNumbers = std::array<double, inputBoxes>;

// The results a box's number goes into, a bit each.
enum BoxReader : std::uint8_t {
    readByWeight = 1,     // the turned outline and the bore
    readByFlutes = 2,     // the flute volume (and the weight while fluted)
    readByStiffness = 4,  // the muzzle deflection of the stiffness box
};

struct BoxRow {
    InputBox box;
    std::string_view name; // the caption without its unit: "Barrel Length"
    UnitKind unit;
    RowSlot slot;          // rowSlots: the row leaves the text out
    std::uint8_t readers;  // BoxReader bits
};

inline constexpr std::array<BoxRow, inputBoxes> boxTable = {{
    {inBarrelLength, "Barrel Length", UnitKind::length, slotBarrelLength, readByWeight},
    {inBoreSize, "Bore Size", UnitKind::length, rowSlots, readByWeight | readByStiffness},
    {inThreadLength, "Thread Length", UnitKind::length, slotThreadLength, readByWeight},
    {inCylLength, "Cylinder Length", UnitKind::length, slotCylLength, readByWeight | readByStiffness},
    {inTaperLength, "Taper Length", UnitKind::length, slotTaperLength, readByWeight | readByStiffness},
    {inThreadDiameter, "Thread Diameter", UnitKind::length, slotThreadDiameter, readByWeight},
    {inCylDiameter, "Cylinder Diameter", UnitKind::length, slotCylDiameter, readByWeight | readByStiffness},
    {inMuzDiameter, "Muzzle Diameter", UnitKind::length, slotMuzDiameter, readByWeight | readByStiffness},
    {inNumFlutes, "Number of Flutes", UnitKind::count, slotNumFlutes, readByFlutes},
    {inFluteWidth, "Flute Width", UnitKind::length, slotFluteWidth, readByFlutes},
    {inFluteDepth, "Flute Depth", UnitKind::length, slotFluteDepth, readByFlutes},
    {inFluteLength, "Flute Length", UnitKind::length, slotFluteLength, readByFlutes},
}};

static_assert([] {
    for (std::size_t i = 0; i < boxTable.size(); ++i)
        if (boxTable[i].box != i)
            return false;
    return true;
}(), "the box table is out of the order of InputBox");

// Each slot of the row but the deflection holds exactly one box's text.
static_assert([] {
    for (std::size_t slot = 0; slot < slotDeflection; ++slot) {
        int boxes = 0;
        for (const BoxRow &row : boxTable)
            boxes += row.slot == slot;
        if (boxes != 1)
            return false;
    }
    return true;
}(), "a slot of the result row without its box, or with two");

constexpr bool isLength(InputBox box) { return boxTable[box].unit == UnitKind::length; }

// The boxes a set of results reads, a bit (1 << InputBox) per box.
constexpr std::uint32_t boxBit(InputBox box) { return std::uint32_t(1) << box; }
constexpr std::uint32_t boxesReadBy(std::uint8_t readers)
{
    std::uint32_t bits = 0;
    for (const BoxRow &row : boxTable)
        if (row.readers & readers)
            bits |= boxBit(row.box);
    return bits;
}

} // namespace calc
