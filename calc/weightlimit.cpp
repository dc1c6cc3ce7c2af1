/*
 * Moves an answer of the weight search to the side of the target asked for. keepsTo tests a weight
 * against the limit; keepTo applies it first to the answer as given, then to the other flute
 * count, or to length texts stepped up and down. Stepped texts are weighed again through
 * weightAfterPaste, so text, value and weight of the answer handed back belong together.
 */
#include "weightlimit.h"

#include "WString.h"
#include "kernels.h"
#include "metric.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace calc {

namespace {

// How far a length answer is stepped at most: each step is the answer's
// last decimal, and the search's tolerance is a few of them.
constexpr int mostSteps = 200;

// Digits after the point: "1.25" gives 2, "26" gives 0.
int decimalsOf(const std::string &text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

std::string withDecimals(double value, int decimals)
{
    return WString::Format("%." + std::to_string(decimals) + "f", value).str();
}

} // namespace

std::string_view limitText(WeightLimit limit)
{
    switch (limit) {
    case WeightLimit::notOver:
        return "not over the target";
    case WeightLimit::notUnder:
        return "not under the target";
    case WeightLimit::nearest:
        break;
    }
    return "nearest the target";
}

bool keepsTo(WeightLimit limit, double weight, double target)
{
    switch (limit) {
    case WeightLimit::notOver:
        return weight <= target;
    case WeightLimit::notUnder:
        return weight >= target;
    case WeightLimit::nearest:
        break;
    }
    // Nearest accepts either side, so keepTo hands such an answer back untouched.
    return true;
}

LimitedSolution keepTo(const FormState &state, SolveFor what, double target, Solution solution, WeightLimit limit,
                       bool metric)
{
    if (solution.kind != Solution::found || keepsTo(limit, solution.weight, target))
        return {std::move(solution), true};
    if (what == SolveFor::numFlutes) {
        // Equal texts mean that there is no second count to change to.
        if (!keepsTo(limit, solution.otherWeight, target) || solution.otherText == solution.text)
            return {std::move(solution), false};
        // Text and weight are swapped together, so the count given up stays in the solution as the
        // other one.
        std::swap(solution.text, solution.otherText);
        std::swap(solution.weight, solution.otherWeight);
        solution.value = TextToNumber(solution.text);
        return {std::move(solution), true};
    }
    // The text as typed, stepped by its last decimal either way; weighed as
    // the form reads it (millimetres turned back into inches).
    const int decimals = decimalsOf(solution.text);
    // Two decimals give a step of 0.01, in the unit of the text.
    const double step = std::pow(10.0, -decimals);
    const double shown = TextToNumber(solution.text);
    const double perInch = metric ? mmPerInch : 1.0;
    const bool fluteOn = state.fluteOn || isFluteChoice(what);
    std::optional<Solution> best;
    for (const int direction : {1, -1}) {
        for (int k = 1; k <= mostSteps; ++k) {
            const double value = shown + direction * k * step;
            const double inches = value / perInch;
            // The range is in inches; further steps this way only lead further out.
            if (inches < solution.range.low || inches > solution.range.high)
                break;
            // Writing the text afresh drops the binary error of the multiplied step.
            const std::string text = withDecimals(value, decimals);
            const double weight =
                weightAfterPaste(state, boxOf(what), metric ? withDecimals(inches, 6) : text, fluteOn);
            // Moving away from the side asked for: that way holds no answer.
            if (k == 1 && std::fabs(weight - target) > std::fabs(solution.weight - target) &&
                !keepsTo(limit, weight, target))
                break;
            if (!keepsTo(limit, weight, target))
                continue;
            // Strictly nearer only: on a tie the upward step, tried first, stays.
            if (!best || std::fabs(weight - target) < std::fabs(best->weight - target)) {
                best = solution;
                best->text = text;
                best->value = inches;
                best->weight = weight;
                best->nearest = false;
            }
            // The first step that keeps to the limit ends this direction.
            break;
        }
    }
    if (!best)
        return {std::move(solution), false};
    return {std::move(*best), true};
}

} // namespace calc
