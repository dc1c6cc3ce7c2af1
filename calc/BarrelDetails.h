// The barrel's vibration, droop and balance: one function of plain values.
//
// Bending, frequencies and sag take the barrel as a beam clamped at the breech
// face: the whole cylinder length at the cylinder diameter, then a straight
// taper to the muzzle, the bore throughout; each section's own area gives its
// weight and its second moment its stiffness (Euler-Bernoulli). Balance takes
// the turned solids instead: the tenon at the thread diameter, the cylinder
// over the rest of the cylinder length, then the taper, less the bore.
//
// Flutes are round cutters whose lowest point lies the flute depth below the
// local (curved) surface, evenly spaced round the barrel; a cut deeper than
// the cutter's radius keeps the cutter's straight sides up to the surface, as
// a ball-end mill leaves them. They end a given distance behind the muzzle and
// run towards the breech, cut off at the breech face. A section with one or
// two flutes bends about its weaker axis.
#pragma once

#include "barrel.h"
#include "material.h"

#include <string>
#include <vector>

namespace calc {

// Standard gravity in inches per second squared: turns the weight density
// into a mass density for the frequencies.
inline constexpr double gravityInches = 386.09;

// The twelve numbers and the flute settings by name: a thin adapter over
// the Barrel the figures take, kept for the tests and benchmarks that spell
// out their barrels this way.
struct DetailsInput {
    double barrelLength = 0, boreSize = 0, threadLength = 0, cylLength = 0, taperLength = 0;
    double threadDiameter = 0, cylDiameter = 0, muzDiameter = 0;
    bool fluted = false;
    double numFlutes = 0, fluteWidth = 0, fluteDepth = 0, fluteLength = 0;
    double fluteEnd = 1.5; // from the muzzle, in
    // Its density is a weight per volume: the mass is density / g.
    Material material = steel;
};

struct DetailsFigures {
    bool valid = false;
    std::string reason;           // why not, when not valid; empty otherwise
    double firstFrequency = 0;    // Hz
    double secondFrequency = 0;   // Hz
    double tipDeflection = 0;     // in, under 1 lb at the muzzle
    double sag = 0;               // in, the muzzle's droop under the beam's own weight
    double balancePoint = 0;      // in from the breech face
    double beamLength = 0;        // cylinder + taper, in
    double weight = 0;            // lb, of the turned solid with its flutes
    bool lengthsDisagree = false; // barrel length differs from cylinder + taper
    int elements = 0;             // beam elements the figures settled at
    // The first mode at the beam's nodes (in from the breech face), scaled
    // to 1 at the muzzle: for drawing.
    std::vector<double> modeAt, mode;
};

// Section of a bored tube of outside radius R with the flutes cut into it.
struct FlutedSection {
    double area = 0;     // in^2
    double inertia = 0;  // in^4, about the weaker centroidal axis
    double removed = 0;  // in^2 the cutters take out
};

// numFlutes cutters of radius cutterRadius, lowest point depth below R.
// numFlutes 0 gives the plain annulus.
FlutedSection flutedSection(double outerRadius, double boreRadius, int numFlutes, double cutterRadius,
                            double depth);

// The widest half angle, about the axis, that one cutter of radius
// cutterRadius cut depth into a surface of radius R takes anywhere between
// the bore and R: n cutters overlap where n times it passes pi.
double cutterHalfAngle(double outerRadius, double cutterRadius, double depth);

// `fluted`: the flutes are cut in (Flute on), ending `fluteEnd` in from the
// muzzle.
DetailsFigures barrelDetails(const Barrel &barrel, bool fluted, double fluteEnd);
DetailsFigures barrelDetails(const DetailsInput &in);
// The boxes' barrel back as the details' plain input, for what still reads
// the boxes one by one (the printed page's weights and drawing).
DetailsInput detailsInputOf(const Barrel &barrel, bool fluted, double fluteEnd);

// The beam alone, for any outline: stations from the clamp (z = 0) to the
// muzzle, joined by straight lines; two stations at one z make a step.
struct OutlineStation {
    double z, radius;
};
struct FluteCut {
    int count = 0;
    double radius = 0, depth = 0; // cutter radius; lowest point below the surface
    double from = 0, to = 0;      // z range the flutes run over
    // The depth at `to` for a flute whose depth tapers straight from `depth`
    // at `from`; below zero, `depth` throughout.
    double endDepth = -1;
    double depthAt(double z) const {
        return endDepth < 0 || !(to > from) ? depth : depth + (endDepth - depth) * (z - from) / (to - from);
    }
};
// A weight carried by the beam (a muzzle device): spread evenly from `from`
// to `to`, or at one point where they are equal. Any part past the muzzle
// is a rigid overhang on the muzzle, its weight and its turning inertia
// taken there.
struct CarriedWeight {
    double weight = 0;        // lb
    double from = 0, to = 0;  // z, in
};
struct BeamDetails {
    bool ok = false;
    double firstFrequency = 0, secondFrequency = 0, tipDeflection = 0, sag = 0;
    int elements = 0;
    std::vector<double> modeAt, mode;
};
BeamDetails beamDetails(const std::vector<OutlineStation> &outline, double boreRadius, const FluteCut &flutes,
                        const Material &material, const std::vector<CarriedWeight> &carried = {});

} // namespace calc
