/*
 * Turns the boxes' numbers into a Barrel and works out weight and muzzle deflection from it.
 * barrelOf lays out the contour that the weight and deflection functions index by Part, so its
 * section order must match that enum. The flute volume and both deflection formulas are handed on
 * to the plain-number functions of kernels.h, while the turned volume is summed here.
 */
#include "barrel.h"

#include "kernels.h"

namespace calc {

Barrel barrelOf(const BoxNumbers &n, const Material &material)
{
    Barrel barrel;
    // The cylinder section gets only what the tenon leaves: cylinder length 3 with thread length 1
    // gives sections of 1 and 2.
    barrel.contour = {
        {n[inThreadLength], n[inThreadDiameter], n[inThreadDiameter]},
        {n[inCylLength] - n[inThreadLength], n[inCylDiameter], n[inCylDiameter]},
        {n[inTaperLength], n[inCylDiameter], n[inMuzDiameter]},
    };
    barrel.cylinderLength = n[inCylLength];
    barrel.length = n[inBarrelLength];
    barrel.bore = n[inBoreSize];
    barrel.flutes = {n[inNumFlutes], n[inFluteWidth], n[inFluteDepth], n[inFluteLength]};
    barrel.material = material;
    return barrel;
}

double fluteVolume(const Flutes &f) { return fluteVolume(f.count, f.width, f.depth, f.length); }

double fluteWeight(const Barrel &barrel) { return fluteVolume(barrel.flutes) * barrel.material.density; }

namespace {

// 0.7854 and 0.2618 are the shop's circle and frustum factors, used as
// written rather than derived from pi.
double straightVolume(const Section &s) { return s.startDiameter * 0.7854 * s.startDiameter * s.length; }

// With equal diameters this agrees with straightVolume, since 3 * 0.2618 = 0.7854.
double frustumVolume(const Section &s)
{
    const double a = s.startDiameter, b = s.endDiameter;
    return (a * a + a * b + b * b) * (s.length * 0.2618);
}

} // namespace

double barrelWeight(const Barrel &barrel, double fluteVolume)
{
    const Contour &c = barrel.contour;
    // Floating-point sums depend on their order, so adding the tenon before the taper could change
    // the last bits. The contour must hold at least the tenon and cylinder.
    double turned = straightVolume(c[Barrel::cylinderPart]);
    for (std::size_t i = Barrel::taperPart; i < c.size(); ++i)
        turned = turned + frustumVolume(c[i]);
    turned = turned + straightVolume(c[Barrel::tenonPart]);
    // The bore runs over the barrel length, not the sum of the sections.
    const double bore = barrel.bore * 0.7854 * barrel.bore * barrel.length;
    return (turned - bore - fluteVolume) * barrel.material.density;
}

double deflection(const Barrel &barrel, bool straight)
{
    const double cylDiameter = barrel.cylinder().startDiameter;
    return straight ? straightDeflection(barrel.cylinderLength, cylDiameter, barrel.bore, barrel.material)
                    : taperedDeflection(barrel.taper().length, barrel.cylinderLength, cylDiameter,
                                        barrel.taper().endDiameter, barrel.bore, barrel.material);
}

BoxNumbers numbersOf(const BarrelDimensions &d)
{
    // Zeroed first, so the flute entries not set below stay 0.
    BoxNumbers n{};
    n[inBarrelLength] = d.barrelLength;
    n[inBoreSize] = d.boreSize;
    n[inThreadLength] = d.threadLength;
    n[inCylLength] = d.cylLength;
    n[inTaperLength] = d.taperLength;
    n[inThreadDiameter] = d.threadDiameter;
    n[inCylDiameter] = d.cylDiameter;
    n[inMuzDiameter] = d.muzDiameter;
    return n;
}

double barrelWeight(const BarrelDimensions &d, double fluteVolume, const Material &material)
{
    return barrelWeight(barrelOf(numbersOf(d), material), fluteVolume);
}

} // namespace calc
