// The materials a barrel can be made of: the one table of their constants,
// the steel of every result so far first (its figures are calc::steel's, so
// that choosing it gives those results to the bit), and the checks a
// material of the user's own must pass.
#pragma once

#include "material.h"

#include <array>
#include <string>
#include <string_view>

namespace calc {

// Densities and moduli from the makers' datasheets, specific heats as
// calc::steelSpecificHeat says; the name is also what the settings keep of
// a choice.
inline constexpr std::array listedMaterials{
    steel,
    Material{"416R stainless", 0.282, 29.0e6, steelSpecificHeat},
    Material{"4140 chrome-moly", 0.284, 29.7e6, steelSpecificHeat},
    Material{"4150 chrome-moly", 0.282, 29.7e6, steelSpecificHeat},
    Material{"17-4PH stainless", 0.280, 28.5e6, steelSpecificHeat},
    // Specific heat 0.5263 J/(g C): the ASM materials datasheet for
    // Ti-6Al-4V (Grade 5), annealed.
    Material{"Ti-6Al-4V titanium", 0.160, 16.5e6, 526.3},
};
static_assert(listedMaterials[0].density == steel.density && listedMaterials[0].youngsModulus == steel.youngsModulus);

// The moduli are typed and shown in millions of psi.
inline constexpr double modulusUnit = 1.0e6;

// What a material of the user's own may have: a finite positive number in a
// range some barrel can be made of (carbon-fibre wraps to heavy alloys).
struct Range {
    double low, high;
};
inline constexpr Range densityRange{0.01, 0.5}; // lb per cubic inch
inline constexpr Range modulusRange{1.0, 60.0}; // millions of psi

// A material's name as the table and the page give it: "Steel" for the
// shop's steel (whose settings name is calc::steel's), else its own.
std::string materialName(const Material &material);

// How a material is offered: "Steel (0.276 lb/in³)" for the shop's steel,
// else its name with density and modulus, "4140 chrome-moly (0.284 lb/in³,
// E 29.7 × 10⁶ psi)".
std::string materialLabel(const Material &material);

// Why `text` is no number of `range` (in `unit`), or empty when it is one,
// its value then in `value`. With `decimalComma` a ',' is the decimal point.
std::string rangeReason(std::string_view text, Range range, std::string_view unit, bool decimalComma,
                        double &value);
// Why `name` names no new material: empty, too long, a control character
// or a control picture in it (which the table's file could not give back),
// or the name of one already offered.
std::string nameReason(std::string_view name, bool taken);

// A number with no more digits than it needs to be read back exactly
// ("0.276", "29.7", "0.01"), whatever the locale.
std::string shortNumber(double value);

// The text with each ',' read as the decimal point.
std::string withDecimalPoint(std::string_view text);

} // namespace calc
