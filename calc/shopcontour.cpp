/*
 * Works out the weight, balance point, bending figures and heat capacity of a barrel given as a
 * chain of straight-sided sections with a bore, and optionally a tenon, flutes and a muzzle
 * device. contourFigures runs why first and flutesWhy second, because the flute checks divide by
 * section lengths that why has found positive. The cut flutesWhy fills then goes both to
 * beamDetails and to an integration of the solid for weight and first moment. The tenon counts in
 * the solid and in the wall checks, while the beam is built from the sections alone.
 */
#include "shopcontour.h"

#include "gauss.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calc {
namespace {

constexpr double pi = std::numbers::pi;

bool finite(double v) { return std::isfinite(v); }

// The solid's outside radius at x: the tenon's over its length, else the
// section's; at a step, the side towards the muzzle, or towards the breech
// when `before`.
double solidRadius(const ShopContour &c, double x, bool before = false)
{
    if (c.tenonLength > 0 && (x < c.tenonLength || (before && x == c.tenonLength)))
        return c.tenonDiameter / 2;
    double start = 0;
    for (const Section &s : c.sections) {
        const double end = start + s.length;
        // The last section also answers for an x past its end, where the clamp holds the end
        // diameter. With sections 3 and 20 long, x = 3 gives the second's start, or the first's
        // end when `before`.
        if (x < end || (before && x == end) || &s == &c.sections.back())
            return (s.startDiameter +
                    (s.endDiameter - s.startDiameter) * std::clamp((x - start) / s.length, 0.0, 1.0)) /
                   2;
        start = end;
    }
    return 0;
}

// The sections as beam stations; a step is two stations at one z.
std::vector<OutlineStation> beamOutline(const Contour &sections)
{
    std::vector<OutlineStation> at;
    double z = 0;
    for (const Section &s : sections) {
        // Sections that meet at equal diameters share a station: 3 long at 1.2, then 20 long from
        // 1.2 to 0.8, gives radii 0.6, 0.6 and 0.4 at z = 0, 3 and 23.
        if (at.empty() || at.back().radius != s.startDiameter / 2)
            at.push_back({z, s.startDiameter / 2});
        z += s.length;
        at.push_back({z, s.endDiameter / 2});
    }
    return at;
}

std::string why(const ShopContour &c)
{
    if (c.sections.empty())
        return "The contour has no sections.";
    if (!finite(c.bore) || !finite(c.tenonLength) || !finite(c.tenonDiameter) || c.bore < 0)
        return "The bore or the tenon is no usable number.";
    for (const Section &s : c.sections) {
        if (!finite(s.length) || !finite(s.startDiameter) || !finite(s.endDiameter))
            return "A section holds a number too large to use.";
        if (!(s.length > 0))
            return "A section's length is not positive.";
        // Equal diameters are refused too. The sides are straight, so a wall at both ends means a
        // wall all along the section.
        if (!(std::min(s.startDiameter, s.endDiameter) > c.bore))
            return "The bore is as wide as a section.";
    }
    if (c.tenonLength < 0)
        return "The tenon length is negative.";
    if (c.tenonLength > 0 && !(c.tenonDiameter > c.bore))
        return "The bore is as wide as the tenon.";
    if (c.tenonLength > contourLength(c.sections))
        return "The tenon is longer than the barrel.";
    const MuzzleDevice &d = c.device;
    if (!finite(d.weight) || !finite(d.length) || !finite(d.from) || d.weight < 0 || d.length < 0)
        return "The muzzle device's weight or length is no usable number.";
    // Just the device's start has to lie on the barrel; its far end may reach past the muzzle.
    // Without weight its position does not matter.
    if (d.weight > 0 && !d.atMuzzle && (d.from < 0 || d.from > contourLength(c.sections)))
        return "The muzzle device begins off the barrel.";
    return {};
}

// Why the flutes cannot be cut, or empty; the cut for the beam in `cut`.
std::string flutesWhy(const ShopContour &c, FluteCut &cut)
{
    const FluteRun &f = c.flutes;
    cut = {};
    // With no flutes the other flute figures are not looked at, so they may hold anything.
    if (f.count == 0)
        return {};
    if (!finite(f.width) || !finite(f.from) || !finite(f.to) || !finite(f.startDepth) || !finite(f.endDepth))
        return "A flute figure holds a number too large to use.";
    if (f.count < 0 || f.count > 1000)
        return "The number of flutes is not a whole number of flutes that fit.";
    const double L = contourLength(c.sections);
    const double from = std::max(0.0, f.from), to = std::min(L, f.to);
    // A run that misses the barrel altogether is no error: the cut stays empty and the barrel is
    // worked out as a plain one.
    if (!(to > from))
        return {};
    if (!(f.width > 0))
        return "The flute width is not positive.";
    if (!(f.startDepth > 0) || !(f.endDepth > 0))
        return "The flute depth is not positive.";
    // The cut keeps the run's own ends, not the clipped ones, since the two depths belong to those
    // ends; clipping here would change the slope of the depth.
    cut = {f.count, f.width / 2, f.startDepth, f.from, f.to, f.endDepth};
    // Radius and depth are straight between the break points, so the wall
    // is thinnest, and the cutters widest, at one of them.
    std::vector<double> at{from, to};
    for (double x = 0; const Section &s : c.sections) {
        x += s.length;
        if (x > from && x < to)
            at.push_back(x);
    }
    if (c.tenonLength > from && c.tenonLength < to)
        at.push_back(c.tenonLength);
    auto check = [&](double R, double depth) -> std::string {
        if (!(R - depth > c.bore / 2))
            return "A flute is deeper than the wall.";
        // Each flute takes twice its half angle out of the full turn of 2 pi, so six flutes may
        // have half angles of up to 30 degrees.
        if (f.count * cutterHalfAngle(R, cut.radius, depth) > pi)
            return "The flutes overlap.";
        return {};
    };
    for (double x : at) {
        const double depth = cut.depthAt(x);
        // The wall is checked on both sides of a step, the cutters on the
        // beam's sections too (the tenon is not the beam's).
        for (double R : {solidRadius(c, x), solidRadius(c, x, true), diameterAt(c.sections, x) / 2})
            if (std::string reason = check(R, depth); !reason.empty()) {
                cut = {};
                return reason;
            }
    }
    return {};
}

} // namespace

double contourLength(const Contour &sections)
{
    double L = 0;
    for (const Section &s : sections)
        L += s.length;
    return L;
}

// The diameter of the sections at x, without the tenon. Both sections that meet at a step are
// tried and the larger diameter wins; off the barrel the result is 0.
double diameterAt(const Contour &sections, double x)
{
    double start = 0, found = 0;
    for (const Section &s : sections) {
        const double end = start + s.length;
        if (x >= start && x <= end && s.length > 0)
            found = std::max(found, s.startDiameter + (s.endDiameter - s.startDiameter) * (x - start) / s.length);
        start = end;
    }
    return found;
}

ShopContour contourFromBoxes(const DetailsInput &in)
{
    ShopContour c;
    c.sections.push_back({in.cylLength, in.cylDiameter, in.cylDiameter});
    if (in.taperLength > 0)
        c.sections.push_back({in.taperLength, in.cylDiameter, in.muzDiameter});
    c.tenonLength = in.threadLength;
    c.tenonDiameter = in.threadDiameter;
    c.bore = in.boreSize;
    if (in.fluted && in.numFlutes >= 1 && in.fluteLength > 0) {
        // The flutes' end is measured back from the muzzle: a cylinder of 3, a taper of 24 and a
        // flute end of 2 put it at 25, and flutes 18 long then start at 7.
        const double to = in.cylLength + in.taperLength - in.fluteEnd;
        c.flutes = {static_cast<int>(in.numFlutes), in.fluteWidth, std::max(0.0, to - in.fluteLength), to,
                    in.fluteDepth, in.fluteDepth};
    }
    return c;
}

ContourFigures contourFigures(const ShopContour &c, const Material &m)
{
    ContourFigures out;
    // Figures set before the failure stay in the result, so `valid` has to be read before them.
    auto invalid = [&](std::string reason) {
        out.valid = false;
        out.reason = std::move(reason);
        return out;
    };
    if (std::string reason = why(c); !reason.empty())
        return invalid(reason);
    if (!(m.density > 0) || !(m.youngsModulus > 0))
        return invalid("The material has no density or stiffness.");
    FluteCut cut;
    if (std::string reason = flutesWhy(c, cut); !reason.empty())
        return invalid(reason);
    const double L = contourLength(c.sections), boreR = c.bore / 2;
    out.length = L;

    // The device as the beam carries it.
    std::vector<CarriedWeight> carried;
    double deviceCentre = 0;
    if (c.device.weight > 0) {
        const double from = c.device.atMuzzle ? L : c.device.from;
        carried.push_back({c.device.weight, from, from + c.device.length});
        deviceCentre = from + c.device.length / 2;
    }
    const BeamDetails b = beamDetails(beamOutline(c.sections), boreR, cut, m, carried);
    if (!b.ok)
        return invalid("The beam has no stiffness.");

    // The solid's volume and first moment, piece by piece between the
    // points where its section changes kind.
    std::vector<double> breaks{0.0, L};
    for (double x = 0; const Section &s : c.sections)
        breaks.push_back(x += s.length);
    if (c.tenonLength > 0)
        breaks.push_back(c.tenonLength);
    if (cut.count) {
        breaks.push_back(std::max(0.0, cut.from));
        breaks.push_back(std::min(L, cut.to));
    }
    // Points that coincide, such as L and the last section's end, give empty pieces, which the
    // loop skips.
    std::sort(breaks.begin(), breaks.end());
    const auto &g = gauss10();
    double volume = 0, moment = 0, removed = 0;
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        const double a = breaks[s], e = breaks[s + 1];
        if (!(e > a) || e > L)
            continue;
        const double mid = 0.5 * (a + e);
        // The ends of the run are break points themselves, so a piece lies wholly inside or
        // outside it and its middle decides for all of it.
        const bool fluted = cut.count > 0 && mid >= cut.from && mid <= cut.to;
        for (int i = 0; i < 10; ++i) {
            // The Gauss points lie inside the piece, clear of the steps at its ends, so
            // solidRadius needs no `before` here.
            const double z = a + g.x[i] * (e - a), w = g.w[i] * (e - a);
            const double R = solidRadius(c, z);
            const FlutedSection sec = fluted ? flutedSection(R, boreR, cut.count, cut.radius, cut.depthAt(z))
                                             : FlutedSection{pi * (R * R - boreR * boreR), 0, 0};
            volume += w * sec.area;
            moment += w * sec.area * z;
            removed += w * sec.removed;
        }
    }
    out.weight = volume * m.density;
    out.fluteWeight = removed * m.density;
    out.withDevice = out.weight + c.device.weight;
    // Moments about the breech over the total weight: 6 lb balancing at 10 in, with a 1 lb device
    // centred at 28 in, balance at 88 / 7, about 12.57 in.
    out.balancePoint = (moment * m.density + c.device.weight * deviceCentre) / out.withDevice;
    static_cast<BeamDetails &>(out) = b;
    // Finite dimensions can still overflow on the way: a radius of 1e200 squares to infinity.
    for (double v : {out.weight, out.firstFrequency, out.secondFrequency, out.tipDeflection, out.sag,
                     out.balancePoint})
        if (!finite(v))
            return invalid("The figures are out of range.");
    out.valid = true;
    return out;
}

std::optional<double> heatCapacity(double weight, const Material &material)
{
    // Written as a negated comparison so that a NaN specific heat gives no result, just as zero
    // does.
    if (!(material.specificHeat > 0) || !finite(weight))
        return std::nullopt;
    return weight * kgPerPound * material.specificHeat;
}

} // namespace calc
