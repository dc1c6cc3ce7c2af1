/*
 * Turns a contour into a list of shapes in inches, mirrored about the axis at y = 0. One local
 * function gives the outside radius, and the sections, flutes and device take their edges from it,
 * so the shapes meet on the same surface. A contour marked invalid, or without a positive finite
 * length, gives an empty picture.
 */
#include "ContourDrawing.h"

#include <algorithm>
#include <cmath>

WPictureContent contourDrawingContent(const calc::ShopContour &c, bool valid)
{
    WPictureContent out;
    // Only a contour the figures take is drawn.
    const double L = calc::contourLength(c.sections);
    if (!valid || !(L > 0) || !std::isfinite(L))
        return out;
    using Ink = WPictureShape::Ink;
    const double lt = std::clamp(c.tenonLength, 0.0, L), rt = c.tenonDiameter / 2;
    // The outside radius x from the breech face: the tenon's over its length.
    const auto surface = [&](double x) { return x < lt ? rt : calc::diameterAt(c.sections, x) / 2; };
    if (lt > 0 && rt > 0)
        out.shapes.push_back({Ink::Solid, true, {{0, -rt}, {lt, -rt}, {lt, rt}, {0, rt}}});
    double x = 0;
    double rmax = lt > 0 ? rt : 0;
    for (const calc::Section &s : c.sections) {
        // The tenon hides what lies under it: with a 1 inch tenon and a first section 3 long, that
        // section is drawn from 1 to 3.
        const double x0 = std::max(x, lt), x1 = x + s.length;
        if (x1 > x0) {
            const double r0 = surface(x0), r1 = (s.endDiameter) / 2;
            out.shapes.push_back({Ink::Solid, true, {{x0, r0}, {x1, r1}, {x1, -r1}, {x0, -r0}}});
        }
        rmax = std::max({rmax, s.startDiameter / 2, s.endDiameter / 2});
        x = x1;
    }
    const double b = c.bore / 2;
    if (b > 0) {
        out.shapes.push_back({Ink::Dashed, false, {{0, b}, {L, b}}});
        out.shapes.push_back({Ink::Dashed, false, {{0, -b}, {L, -b}}});
    }
    const calc::FluteRun &f = c.flutes;
    const double from = std::max(0.0, f.from), to = std::min(L, f.to);
    if (f.count > 0 && to > from) {
        // Sampled at every section's end and in between, so a taper of the
        // surface and of the depth both show.
        std::vector<double> at;
        for (int i = 0; i <= 32; ++i)
            at.push_back(from + (to - from) * i / 32);
        // Measured over the run's own ends, not the clipped ones, so a cut-off run keeps its
        // slope: from 4 to 24 on a 20 inch barrel, the depth at 20 is 0.8 of the way. The test
        // above rules out a zero divisor.
        const auto depth = [&](double z) {
            return f.startDepth + (f.endDepth - f.startDepth) * (z - f.from) / (f.to - f.from);
        };
        for (double side : {1.0, -1.0}) {
            std::vector<WPicturePoint> band;
            for (double z : at)
                band.push_back({z, side * surface(z)});
            // Back along the flute's floor, which closes the outline.
            for (auto z = at.rbegin(); z != at.rend(); ++z)
                band.push_back({*z, side * (surface(*z) - depth(*z))});
            out.shapes.push_back({Ink::Band, true, std::move(band)});
        }
    }
    const calc::MuzzleDevice &d = c.device;
    if (d.weight > 0) {
        const double x0 = d.atMuzzle ? L : d.from, x1 = x0 + std::max(d.length, L / 100);
        const double r = std::max(rmax * 0.8, surface(std::min(x0, L)));
        out.shapes.push_back({Ink::Faint, true, {{x0, -r}, {x1, -r}, {x1, r}, {x0, r}}});
    }
    return out;
}
