/*
 * Sizes a blank against figures already worked out, and relates wall thickness to pressure by two
 * formulas that invert each other.
 */
#include "shopfigures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace calc {

BlankFit blankFit(const ShopContour &c, const ContourFigures &figures, const Material &material, double diameter,
                  double length, double facing)
{
    BlankFit fit;
    // A tenon diameter left set with zero length must not count.
    double largest = c.tenonLength > 0 ? c.tenonDiameter : 0;
    for (const Section &s : c.sections)
        largest = std::max({largest, s.startDiameter, s.endDiameter});
    fit.lengthLeft = length - figures.length - facing;
    fit.diameterLeft = diameter - largest;
    fit.fits = figures.valid && fit.lengthLeft >= 0 && fit.diameterLeft >= 0;
    // Uses the full length, so the faced-off inch counts as chips.
    const double blank = std::numbers::pi / 4 * (diameter * diameter - c.bore * c.bore) * length;
    fit.chipWeight = blank * material.density - figures.weight;
    return fit;
}

double hoopStress(double p, double innerDiameter, double outerDiameter)
{
    const double ri2 = innerDiameter * innerDiameter, ro2 = outerDiameter * outerDiameter;
    // Diameters serve for radii because the factor of four cancels: 0.5 inside 1.0 gives 5/3 p.
    return p * (ro2 + ri2) / (ro2 - ri2);
}

double leastOuterDiameter(double p, double allowable, double innerDiameter)
{
    // Negated so that a NaN pressure or allowable also ends here.
    if (!(allowable > p) || !(p >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    return innerDiameter * std::sqrt((allowable + p) / (allowable - p));
}

} // namespace calc
