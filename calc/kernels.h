// The barrel calculator's numbers: reading a box's text, the flute volume, the
// muzzle deflection, the barrel weight and the result row. Plain functions of
// plain values, so the form only reads its boxes, calls these and writes the
// results back, and a test can call them without a window.
//
// Every figure is IEEE double arithmetic with the operations grouped exactly
// as the formulas below are written, and the decimal constants are the ones
// the shop has always used (0.7854, not pi/4). Regrouping, substituting exact
// values or letting the compiler fuse a multiply-add changes the last bits,
// and sometimes a printed digit.
#pragma once

#include "material.h"
#include "row.h"

#include <string_view>

namespace calc {

inline constexpr double steelDensity = steel.density; // lb per cubic inch

// The longest decimal prefix of the text, after leading white space: sign,
// digits with at most one '.', optional exponent. No inf, nan or hex forms.
// Nothing parsed gives 0, overflow +-inf, underflow 0 or a denormal. Never
// depends on the process locale.
double TextToNumber(std::string_view text);

// Volume in cubic inches that numFlutes flutes remove. A flute's section is
// the part of the round cutter below the surface: a circular segment when the
// cut is no deeper than the cutter's radius, else a rectangle with a half disc
// at its bottom.
double fluteVolume(double numFlutes, double fluteWidth, double fluteDepth, double fluteLength);

// Muzzle deflection in inches under a 1 lb load of a tube of constant outside
// diameter clamped cylLength from the muzzle.
double straightDeflection(double cylLength, double cylDiameter, double boreSize, const Material &material = steel);

// The same for a barrel that tapers over taperLength from muzDiameter to
// cylDiameter and then runs cylLength at cylDiameter to the clamp. With no
// taper (taperLength == 0) only the cylinder part remains.
double taperedDeflection(double taperLength, double cylLength, double cylDiameter, double muzDiameter,
                         double boreSize, const Material &material = steel);

// The eight numbers of the weight, by name: a thin adapter over
// calc::Barrel (barrel.h), where the weight's formula is, and defined there.
struct BarrelDimensions {
    double barrelLength, boreSize, threadLength, cylLength, taperLength, threadDiameter, cylDiameter, muzDiameter;
};

// Weight in pounds of tenon + cylinder + taper, less the bore and fluteVolume
// (pass 0 when the barrel is not fluted).
double barrelWeight(const BarrelDimensions &d, double fluteVolume, const Material &material = steel);

} // namespace calc
