// A row read back from a table file: its weight and flute weight worked out
// again from its box numbers, and taken as the file's only when they give
// the figures the file shows. The file has the figures only to two
// decimals, and a length shown in the other units (or written there by a
// group or a chain) only rounded, so results that miss a figure by what
// that rounding can move them are brought within it.
#pragma once

#include "boxes.h"
#include "material.h"

#include <optional>
#include <string_view>

namespace calc {

struct RowWeights {
    double weight = 0;  // lb
    double removed = 0; // lb the flutes remove; 0 for a plain row
};

// The weights of `values` (a plain row when not `fluted`) in `material`,
// when they show as `shownWeight` and `shownRemoved` ("%.2f", in kilograms
// when `metric`); else the weights of a barrel whose every length lies
// within 0.01 mm of those, brought within the figures; else none.
std::optional<RowWeights> weightsShownAs(const BoxNumbers &values, bool fluted, const Material &material,
                                         std::string_view shownWeight, std::string_view shownRemoved, bool metric);

} // namespace calc
