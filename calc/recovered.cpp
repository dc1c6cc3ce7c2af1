#include "recovered.h"

#include "WString.h"
#include "kernels.h"
#include "metric.h"
#include "reading.h"
#include "rowvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace calc {

namespace {

RowWeights weightsOf(const BoxNumbers &v, bool fluted, const Material &material)
{
    return {rowWeight(v, fluted, material), rowFluteWeight(v, fluted, material)};
}

// What moving each length by `reach` inches moves the weights, summed over
// the lengths: each moves them on its own, and the sum bounds all of them
// moved at once, to first order.
RowWeights spreadOf(const BoxNumbers &values, bool fluted, const Material &material, const RowWeights &exact,
                    double reach)
{
    RowWeights spread;
    for (const BoxRow &box : boxTable) {
        if (box.unit != UnitKind::length)
            continue;
        RowWeights most;
        for (const double step : {reach, -reach}) {
            BoxNumbers moved = values;
            moved[box.box] += step;
            const RowWeights r = weightsOf(moved, fluted, material);
            most.weight = std::max(most.weight, std::abs(r.weight - exact.weight));
            most.removed = std::max(most.removed, std::abs(r.removed - exact.removed));
        }
        spread.weight += most.weight;
        spread.removed += most.removed;
    }
    return spread;
}

// `value` brought within the figure `text` (`scale` to its units), or NaN
// when it is more than `reach` outside it.
double fitted(double value, double reach, std::string_view text, double scale)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 3 || numberIn(text).end != text.size())
        return none;
    const double figure = TextToNumber(text);
    constexpr double half = 0.005;
    const double at = value * scale;
    if (!std::isfinite(at) || std::abs(at - figure) > half + reach * scale)
        return none;
    return std::clamp(at, figure - 0.99 * half, figure + 0.99 * half) / scale;
}

} // namespace

std::optional<RowWeights> weightsShownAs(const BoxNumbers &values, bool fluted, const Material &material,
                                         std::string_view shownWeight, std::string_view shownRemoved, bool metric)
{
    const double scale = metric ? kgPerLb : 1.0;
    const auto text = [scale](double pounds) { return WString::Format("%.2f", pounds * scale).str(); };
    const RowWeights exact = weightsOf(values, fluted, material);
    if (text(exact.weight) == shownWeight && (!fluted || text(exact.removed) == shownRemoved))
        return exact;
    // "Identical" once the units have changed: a length shown in the other
    // units is rounded (to 0.01 mm, or 0.0001 in), and so is a length a
    // barrel group or a chain wrote in millimetres, while the row was
    // computed from the unrounded number; a row whose weight stood near the
    // rounding edge of its figure can then give the other figure from its
    // texts. Such a row is the file's when its figures are, to within half
    // their last digit, those of a barrel whose every length lies within a
    // hundredth of a millimetre of the row's texts (the last digit of a
    // length in millimetres: twice what its rounding moves it, so that a
    // row converted there and back, its record brought within each figure
    // on the way, is still read): the texts' results, give or take what
    // moving each length by that much moves them. A text cannot say whether
    // it was typed or converted, so every row is read so.
    const RowWeights spread = spreadOf(values, fluted, material, exact, 0.01 / mmPerInch);
    RowWeights brought = exact;
    brought.weight = fitted(exact.weight, spread.weight, shownWeight, scale);
    if (fluted)
        brought.removed = fitted(exact.removed, spread.removed, shownRemoved, scale);
    if (std::isnan(brought.weight) || std::isnan(brought.removed))
        return std::nullopt;
    return brought;
}

} // namespace calc
