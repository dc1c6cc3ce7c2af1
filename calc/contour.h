// A barrel's outline from the breech face to the muzzle: turned sections one
// after another, each straight or a straight taper. The twelve boxes describe
// one such outline; a contour of the shop's own may have any number.
#pragma once

#include <vector>

namespace calc {

struct Section {
    double length = 0;        // in, along the barrel
    double startDiameter = 0; // in, at the section's breech end
    double endDiameter = 0;   // in, at its muzzle end; equal to start for a straight section
    friend bool operator==(const Section &, const Section &) = default;
};

// Ordered from the breech face (x = 0) towards the muzzle.
using Contour = std::vector<Section>;

} // namespace calc
