// Millimetres and kilograms: how the boxes, rows and headers show the
// numbers when the user works in metric units. The numbers themselves stay
// inches and pounds; these only convert what is shown and read.
#pragma once

#include "units.h"

#include <string>
#include <string_view>

namespace calc {

inline constexpr double mmPerInch = 25.4;       // exact, by definition of the inch
inline constexpr double kgPerLb = 0.45359237;   // exact, by definition of the pound

inline constexpr Units millimetresKilograms{"mm", "kg", "kg"};

// A length of `inches` as a box shows it in millimetres: two decimals
// ("685.80"), the hundredth of a millimetre a shop measures to.
std::string millimetresText(double inches);
// A length in inches as a box shows it after the user typed millimetres:
// four decimals, trailing zeros dropped down to one ("0.315", "27.0"), fine
// enough that a millimetre text comes back to itself.
std::string inchesText(double inches);
// `value` with as many significant digits as the fixed-point `shown` has
// ("0.001924" has four: 0.0488809 gives "0.04888"); with none (a zero
// shown), as many decimals as `shown` has.
std::string sameDigits(double value, std::string_view shown);

} // namespace calc
