#include "contoursolve.h"

#include <cmath>
#include <optional>

namespace calc {

ShopContour withDimension(ShopContour c, std::size_t section, ContourDimension dimension, double value)
{
    Section &s = c.sections[section];
    const bool straight = s.startDiameter == s.endDiameter;
    switch (dimension) {
    case ContourDimension::length:
        s.length = value;
        break;
    case ContourDimension::startDiameter:
        s.startDiameter = value;
        if (straight)
            s.endDiameter = value;
        break;
    case ContourDimension::endDiameter:
        s.endDiameter = value;
        if (straight)
            s.startDiameter = value;
        break;
    }
    return c;
}

ContourAnswer solveContour(const ShopContour &c, const Material &m, double weight, std::size_t section,
                           ContourDimension dimension, double most)
{
    ContourAnswer out;
    if (section >= c.sections.size()) {
        out.reason = "The contour has no section " + std::to_string(section + 1) + ".";
        return out;
    }
    if (!(weight > 0) || !std::isfinite(weight)) {
        out.reason = "The weight is no positive number.";
        return out;
    }
    const auto weightAt = [&](double value) -> std::optional<double> {
        const ContourFigures f = contourFigures(withDimension(c, section, dimension, value), m);
        return f.valid ? std::optional<double>(f.weight) : std::nullopt;
    };
    // The least value: just over the bore for a diameter, just over nothing
    // for a length.
    double lo = dimension == ContourDimension::length ? 0 : c.bore;
    double hi = most;
    lo = std::nextafter(lo, hi);
    // A low end the contour does not allow (flutes deeper than the wall, a
    // tenon longer than the barrel) moves up until it does.
    std::optional<double> low = weightAt(lo);
    for (int step = 0; !low && step < 60; ++step) {
        lo += (hi - lo) / 64;
        low = weightAt(lo);
    }
    const std::optional<double> high = weightAt(hi);
    if (!low || !high) {
        out.reason = "The contour cannot be made over that range.";
        return out;
    }
    if (weight < *low || weight > *high) {
        out.reason = "No value of that dimension gives that weight.";
        return out;
    }
    // Halving until the interval holds no double between its ends.
    for (int i = 0; i < 2000; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const std::optional<double> w = weightAt(mid);
        if (!w) {
            out.reason = "The contour cannot be made at every dimension between.";
            return out;
        }
        (*w < weight ? lo : hi) = mid;
    }
    const std::optional<double> wlo = weightAt(lo), whi = weightAt(hi);
    out.found = true;
    out.value = wlo && whi && std::abs(*wlo - weight) <= std::abs(*whi - weight) ? lo : hi;
    return out;
}

} // namespace calc
