// What the shop asks of a contour besides its weight and stiffness: whether
// it comes out of a blank and what turns to chips, and how thick the wall
// round the chamber must be.
#pragma once

#include "shopcontour.h"

namespace calc {

// About an inch is faced off a blank's muzzle end.
inline constexpr double facingAllowance = 1.0; // in

struct BlankFit {
    bool fits = false;
    double lengthLeft = 0;   // in, the blank's length less the barrel's and the facing
    double diameterLeft = 0; // in, the blank's diameter less the barrel's largest
    double chipWeight = 0;   // lb, the blank less the finished barrel
};

// A blank of `diameter` and `length` (bored through, as blanks come), for a
// barrel whose figures are `figures`.
BlankFit blankFit(const ShopContour &contour, const ContourFigures &figures, const Material &material,
                  double diameter, double length, double facing = facingAllowance);

// The hoop stress at the bore of a thick-walled cylinder under internal
// pressure p (Lame): p (ro^2 + ri^2) / (ro^2 - ri^2). An estimate for a
// chamber: the case carries part of the load.
double hoopStress(double pressure, double innerDiameter, double outerDiameter);
// The least outer diameter that keeps the hoop stress at `allowable`:
// ri sqrt((S + p) / (S - p)), doubled; NaN where no wall will (S <= p).
double leastOuterDiameter(double pressure, double allowable, double innerDiameter);

} // namespace calc
