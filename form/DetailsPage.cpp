#include "DetailsPage.h"

#include "WString.h"
#include "kernels.h"
#include "metric.h"

#include <algorithm>
#include <cmath>

namespace {

std::string lengthFigure(double inches, bool metric, const char *inchFormat, const char *mmFormat)
{
    return metric ? WString::Format(mmFormat, inches * calc::mmPerInch).str() + " mm"
                  : WString::Format(inchFormat, inches).str() + " in";
}

std::string weightFigure(double pounds, bool metric)
{
    return metric ? WString::Format("%.2f kg", pounds * calc::kgPerLb).str()
                  : WString::Format("%.2f lbs.", pounds).str();
}

} // namespace

std::string withLengthUnit(const std::string &text, bool metric)
{
    if (text.find_first_not_of(' ') == std::string::npos)
        return text;
    return text + (metric ? " mm" : " in");
}

std::vector<std::pair<std::string, std::string>> detailsWeights(const calc::DetailsInput &in, bool metric)
{
    const double flutes = calc::fluteVolume(in.numFlutes, in.fluteWidth, in.fluteDepth, in.fluteLength);
    const double weight = calc::barrelWeight({in.barrelLength, in.boreSize, in.threadLength, in.cylLength,
                                              in.taperLength, in.threadDiameter, in.cylDiameter, in.muzDiameter},
                                             in.fluted ? flutes : 0, in.material);
    std::string fluteWeight = weightFigure(flutes * in.material.density, metric);
    if (!in.fluted)
        fluteWeight += " (Flute on is not checked: not taken off)";
    return {{"Barrel Weight", weightFigure(weight, metric)}, {"Flute Weight", fluteWeight}};
}

WPictureContent dimensionedDrawing(WPictureContent c, const calc::DetailsInput &in, const calc::DetailsFigures &f,
                                   bool metric)
{
    // Only an outline barrelDrawingContent drew gets dimensions.
    if (c.shapes.size() < 2)
        return c;
    using Ink = WPictureShape::Ink;
    const double L = in.cylLength + in.taperLength;
    const double rc = in.cylDiameter / 2, rm = in.taperLength > 0 ? in.muzDiameter / 2 : rc;
    const double lt = std::clamp(in.threadLength, 0.0, in.cylLength);
    const double rt = lt > 0 && in.threadDiameter > 0 && std::isfinite(in.threadDiameter) ? in.threadDiameter / 2 : 0;
    const double rmax = std::max({rc, rm, rt});
    const double tick = rmax * 0.25;
    // A length between two ticks at height `y`, its figure above the middle
    // (or below it, clear of its neighbour's).
    const auto length = [&](double from, double to, double y, bool above = true) {
        if (!(to > from))
            return;
        c.shapes.push_back({Ink::Line, false, {{from, y}, {to, y}}});
        for (const double x : {from, to})
            c.shapes.push_back({Ink::Line, false, {{x, y - tick}, {x, y + tick}}});
        c.labels.push_back({{(from + to) / 2, y}, lengthFigure(to - from, metric, "%.2f", "%.1f"), above});
    };
    // The chain of sections first, then the length over all, well above the
    // clamp's label and the mode shape's: the drawing is long and thin, so
    // the height taken costs no size.
    const double chain = rmax * 4, whole = rmax * 6.5;
    length(0, lt, chain, false);
    length(lt, in.cylLength, chain);
    length(in.cylLength, L, chain);
    length(0, L, whole);
    // A diameter across the outline where it is that wide, its figure below.
    const auto diameter = [&](double x, double radius) {
        if (!(radius > 0))
            return;
        c.shapes.push_back({Ink::Line, false, {{x, -radius}, {x, radius}}});
        c.labels.push_back({{x, -radius}, "Dia " + lengthFigure(2 * radius, metric, "%.3f", "%.2f"), false});
    };
    diameter(lt + (in.cylLength - lt) * 0.5, rc);
    if (in.taperLength > 0)
        diameter(L, rm);
    // The mode shape named at its muzzle end, where it swings most.
    if (f.valid && f.mode.size() > 1 && f.modeAt.size() == f.mode.size())
        c.labels.push_back({{f.modeAt.back(), f.mode.back() * rmax * 1.6}, "First mode shape (not to scale)", true});
    return c;
}
