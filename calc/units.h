// How lengths and weights are shown: the unit words written beside the
// numbers in the boxes, the result rows and the table's headers. The numbers
// themselves are always inches and pounds; a choice of display units would
// be another value of this type.
#pragma once

#include <string>
#include <string_view>

namespace calc {

struct Units {
    std::string_view length;      // after a length or a deflection: "in"
    std::string_view weight;      // in a column header: "lb"
    std::string_view weightShown; // after a weight in a box or a row: "lbs."
};

inline constexpr Units inchesPounds{"in", "lb", "lbs."};

// What a measure is counted in.
enum class UnitKind { length, count };

// A column header's unit, " (in)", or nothing for a count.
inline std::string headerUnit(const Units &units, UnitKind kind)
{
    if (kind == UnitKind::count)
        return {};
    std::string text = " (";
    text.append(units.length);
    text += ')';
    return text;
}

} // namespace calc
