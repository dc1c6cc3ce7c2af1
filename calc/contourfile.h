// A shop contour as a file of its own: readable lines of "word: numbers",
// in inches and pounds whatever the units shown, each number written so that
// it reads back to the bit. The five barrel groups as contours the library
// starts with.
#pragma once

#include "chains.h"
#include "shopcontour.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The file's text, its first line naming the format.
std::string contourText(const ShopContour &contour);

// What a file gave: the contour, or the line (from 1) that stopped it and why.
struct ContourRead {
    std::optional<ShopContour> contour;
    int line = 0;
    std::string reason;
};
ContourRead readContour(std::string_view text);

// The tenon and bore of the form as it opens, which a group's click leaves
// as they are.
inline constexpr double templateTenonLength = 1.0, templateTenonDiameter = 1.00, templateBore = 0.308;

// The contour a group's click writes: its cylinder, then its taper to the
// muzzle when the group has one, over the template's tenon and bore.
ShopContour groupContour(std::string name, const GroupPreset &preset);

// Why `contour` cannot be described by the twelve boxes, or empty: at most a
// cylinder and a taper from its diameter, flutes of one depth ending where
// the boxes end them, and no device.
std::string boxesCannotHold(const ShopContour &contour, double fluteEnd = 1.5);

// A number as the file and the section table write it: the shortest text
// that reads back to the same double.
std::string exactText(double value);
// That text read back; none for anything but a whole number text.
std::optional<double> exactNumber(std::string_view text);

} // namespace calc
