// The barrel as one value: its turned outline, its bore, its flutes and its
// material. Every computation takes a Barrel: the weight, the flute weight,
// the stiffness, the details, the finder and a row's results worked out
// again; the twelve boxes' numbers become one in barrelOf, and nowhere else.
//
// For the barrel the boxes describe, each figure is the very double the
// formulas in kernels.h give for the box numbers (the same operations in the
// same order): the outline's sections carry the box numbers or their one
// difference, and the cylinder length as typed is kept beside them.
#pragma once

#include "boxes.h"
#include "contour.h"
#include "material.h"

namespace calc {

// numFlutes cutters of the flute width, cut the flute depth deep over the
// flute length.
struct Flutes {
    double count = 0, width = 0, depth = 0, length = 0;
};

struct Barrel {
    // From the breech face: the tenon (the threaded shank the boxes call
    // Thread Length and Thread Diameter), the cylinder (over the rest of the
    // cylinder length), then the taper to the muzzle; a contour of more
    // sections carries on after the taper.
    Contour contour;
    // The cylinder length from the breech face to the taper, the tenon
    // included: where the stiffness and the details take the barrel as
    // clamped, and as typed (the tenon's and the cylinder's lengths need not
    // add up to it to the bit).
    double cylinderLength = 0;
    double length = 0; // the barrel length: how far the bore runs
    double bore = 0;
    Flutes flutes;
    Material material = steel;

    // The three sections the boxes describe.
    enum Part : std::size_t { tenonPart, cylinderPart, taperPart, boxParts };
    const Section &tenon() const { return contour[tenonPart]; }
    const Section &cylinder() const { return contour[cylinderPart]; }
    const Section &taper() const { return contour[taperPart]; }
};

// The barrel the boxes' numbers describe, made of `material`.
Barrel barrelOf(const BoxNumbers &numbers, const Material &material = steel);
// The outline's numbers by name (kernels.h) in the boxes' order, the flutes'
// none.
struct BarrelDimensions;
BoxNumbers numbersOf(const BarrelDimensions &dimensions);

// The volume in cubic inches the flutes remove.
double fluteVolume(const Flutes &flutes);
// What the flutes weigh in the barrel's material, in pounds.
double fluteWeight(const Barrel &barrel);
// Weight in pounds of the turned outline less the bore and `fluteVolume`
// (pass 0 for a plain barrel): ((cylinder + taper) + tenon) - bore - flutes,
// every section after the tenon and the cylinder a frustum.
double barrelWeight(const Barrel &barrel, double fluteVolume);
// The muzzle deflection under 1 lb: the straight formula over the cylinder
// length when `straight`, else the tapered one.
double deflection(const Barrel &barrel, bool straight);

} // namespace calc
