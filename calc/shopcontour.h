// A barrel as the shop turns it: a contour of any number of sections from
// the breech face, the threaded tenon over its first inches, the bore,
// flutes along part of it whose depth may taper, and a muzzle device. Its
// weight, the flutes' weight and every Barrel Details figure come from here,
// the beam through calc::beamDetails (one solver for the twelve boxes and a
// contour alike), the device as a weight the beam carries.
//
// The beam is clamped at the breech face and takes the sections' own
// diameters (the tenon sits in the action); the weight and the balance take
// the turned solid, the tenon at its thread diameter, less the bore and the
// flutes. The twelve boxes are the one case of two sections
// (contourFromBoxes), and give the figures barrelDetails gives them.
#pragma once

#include "BarrelDetails.h"
#include "contour.h"
#include "material.h"

#include <optional>
#include <string>
#include <vector>

namespace calc {

// Round-cutter flutes, evenly spaced, from `from` to `to` (in from the
// breech face), the cutter's lowest point startDepth below the surface at
// `from` and endDepth at `to`, straight between.
struct FluteRun {
    int count = 0;
    double width = 0; // the cutter's diameter, in
    double from = 0, to = 0;
    double startDepth = 0, endDepth = 0;
    friend bool operator==(const FluteRun &, const FluteRun &) = default;
};

// A brake, tuner or suppressor: its weight spread evenly over its length
// (0 for a point mass), its breech end at the muzzle or at `from` inches
// from the breech face. Whatever reaches past the muzzle rides on it.
struct MuzzleDevice {
    double weight = 0; // lb; 0 for none
    double length = 0; // in
    bool atMuzzle = true;
    double from = 0;
    friend bool operator==(const MuzzleDevice &, const MuzzleDevice &) = default;
};

struct ShopContour {
    std::string name;
    Contour sections;
    double tenonLength = 0, tenonDiameter = 0; // 0 length: no tenon
    double bore = 0;                           // diameter, in
    FluteRun flutes;
    MuzzleDevice device;
    friend bool operator==(const ShopContour &, const ShopContour &) = default;
};

// The sum of the sections' lengths.
double contourLength(const Contour &sections);
// The outside diameter x inches from the breech face; at a step between
// two sections, the larger; outside the contour, 0.
double diameterAt(const Contour &sections, double x);

// The twelve boxes' barrel as a contour: the cylinder, then the taper when
// it has length; the flutes as Barrel Details places them (ending fluteEnd
// behind the muzzle, cut off at the breech face), unfluted unless Flute on.
ShopContour contourFromBoxes(const DetailsInput &in);

// The beam's figures (frequencies with the device; the tip deflection under
// 1 lb at the muzzle, which the device does not stiffen; the sag under the
// barrel's and the device's weight), then the solid's.
struct ContourFigures : BeamDetails {
    bool valid = false;
    std::string reason;     // why not, when not valid
    double length = 0;      // in, breech face to muzzle
    double weight = 0;      // lb, the barrel as turned and fluted, without the device
    double fluteWeight = 0; // lb the flutes take out
    double withDevice = 0;  // lb, barrel and device
    double balancePoint = 0; // in from the breech face, barrel and device together
};

ContourFigures contourFigures(const ShopContour &contour, const Material &material);

// Heat a barrel of `weight` lb holds per degree, J/C; none for a material
// without a specific heat.
std::optional<double> heatCapacity(double weight, const Material &material);

// The pound in kilograms, exactly.
inline constexpr double kgPerPound = 0.45359237;

} // namespace calc
