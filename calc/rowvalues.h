// A row's numbers worked out again from its texts: what a box's text reads
// as, and the three results of the numbers. The form keeps a row's texts,
// not its numbers; these are the same conversions and formulas the window
// computes with, so a number worked out again is the number the click used,
// to the bit.
#pragma once

#include "boxes.h"
#include "material.h"
#include "row.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace calc {

// The number a box's text stands for: inches for a length, or a count. In
// millimetres (`metric`) a length's text is millimetres; with `decimalComma`
// a ',' is the decimal point.
double boxNumber(std::string_view text, bool length, bool metric, bool decimalComma);

// The slot of the row that holds each box's text, in the order of InputBox;
// rowSlots for the bore size, which the row leaves out.
inline constexpr std::array<RowSlot, inputBoxes> boxSlots = [] {
    std::array<RowSlot, inputBoxes> of{};
    for (const BoxRow &row : boxTable)
        of[row.box] = row.slot;
    return of;
}();

// The boxes each result reads, a bit (1 << InputBox) per box: the others
// may hold anything.
inline constexpr std::uint32_t fluteBoxes = boxesReadBy(readByFlutes);
inline constexpr std::uint32_t weightBoxes = boxesReadBy(readByWeight); // and the flutes'
inline constexpr std::uint32_t deflectionBoxes = boxesReadBy(readByStiffness);

// What the flutes remove, in pounds; 0 for a plain barrel.
double rowFluteWeight(const BoxNumbers &n, bool fluted, const Material &material);
// The barrel's weight, less the flutes when `fluted`.
double rowWeight(const BoxNumbers &n, bool fluted, const Material &material);
// The muzzle deflection: the straight formula when the straight group's
// option was checked, else the tapered one.
double rowDeflection(const BoxNumbers &n, bool straight, const Material &material);

} // namespace calc
