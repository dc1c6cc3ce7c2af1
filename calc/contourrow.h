// A results-table row made from a shop contour: its list text, and the
// figures it carries checked against the contour a table's Contour field
// holds, so that a row read back from a file is the row that was saved or
// none. The contour itself travels as its file's text (contourfile.h).
#pragma once

#include "material.h"
#include "shopcontour.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The three figures a contour row shows and keeps.
struct ContourRowFigures {
    double weight = 0;      // lb, the barrel as turned and fluted
    double fluteWeight = 0; // lb the flutes take out
    double deflection = 0;  // in at the muzzle under 1 lb
};

// The figures of `contour` in `material`; none, with why, when the contour
// gives no figures.
struct ContourRowMade {
    std::optional<ContourRowFigures> figures;
    std::string reason;
};
ContourRowMade contourRowFigures(const ShopContour &contour, const Material &material);

// The figures as a table's fields give them, in its units: the weights to
// the hundredth, the deflection as the form's rows show it.
std::string contourRowWeightField(double pounds, bool metric);
std::string contourRowDeflectionField(double inches, bool metric);

// The row's list text:
//   Contour "Study": Weight = 6.68 lbs. Flute Weight = 0.00 lbs. Deflection = 0.001234 in
// in the units given, with ',' for the decimal point when `decimalComma`.
std::string contourRowText(std::string_view name, const ContourRowFigures &figures, bool metric, bool decimalComma);

// A table's Contour field read back: the contour rebuilt from its text, its
// figures worked out again in `material` and held to the weight, flute
// weight and deflection fields beside it (in the table's units, '.' as the
// decimal point). The reason names the field's own line when its text is
// damaged.
struct ContourRowRead {
    std::optional<ShopContour> contour;
    ContourRowFigures figures;
    std::string reason;
};
ContourRowRead readContourRow(std::string_view field, const Material &material, std::string_view weight,
                              std::string_view fluteWeight, std::string_view deflection, bool metric);

} // namespace calc
