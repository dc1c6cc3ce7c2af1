// Which side of the target weight an answer of Find Dimension for Weight
// may lie on: the nearest, or the nearest not over it, or not under it (a
// weight limit for a match class, a least weight for a heavy barrel).
#pragma once

#include "solve.h"

#include <array>
#include <string_view>

namespace calc {

enum class WeightLimit { nearest, notOver, notUnder };
inline constexpr std::array<WeightLimit, 3> weightLimits{WeightLimit::nearest, WeightLimit::notOver,
                                                         WeightLimit::notUnder};

// How each is offered: "nearest the target", "not over the target", "not
// under the target".
std::string_view limitText(WeightLimit limit);

// Whether `weight` keeps to `limit` round `target`.
bool keepsTo(WeightLimit limit, double weight, double target);

// `solution` (of solveForWeight, or of inMillimetres when `metric`) moved to
// the nearest answer that keeps to `limit`: for a count of flutes the other
// of the two counts either side of the target; for a length the answer's
// text stepped by its last decimal, a hundredth of a millimetre or the last
// decimal of the inch text, within the range searched. An answer that
// already keeps to it, or that no step within the range makes keep to it,
// comes back as it was; the second with `kept` false.
struct LimitedSolution {
    Solution solution;
    bool kept = true;
};
LimitedSolution keepTo(const FormState &state, SolveFor what, double target, Solution solution, WeightLimit limit,
                       bool metric);

} // namespace calc
