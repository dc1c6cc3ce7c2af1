// Finding the one dimension that gives the barrel a chosen weight. A
// candidate is judged by the weight Compute Barrel Weight would show after
// the candidate is pasted into its box: the box's change chain runs once on
// a copy of the form's boxes and numbers (BoxModel), then the computation
// reads every box. The window itself is never touched.
#pragma once

#include "chains.h"
#include "material.h"
#include "units.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace calc {

// What the form holds when a search starts: the boxes' texts, the numbers
// as the form's members hold them (a chain reads some it did not refresh),
// the taper rate and what the computation reads besides the boxes.
struct FormState {
    std::array<std::string, inputBoxes> texts;
    std::array<double, inputBoxes> numbers{};
    double taperRate = 0;
    bool fluteOn = false;
    Material material = steel;
};

// The state of boxes held as plain values.
FormState stateOf(const BoxModel &model, bool fluteOn = false, const Material &material = steel);

// The boxes a weight can be solved for, in the order they are offered.
enum class SolveFor { taperLength, muzDiameter, cylDiameter, fluteDepth, fluteLength, numFlutes };
inline constexpr std::array<SolveFor, 6> solveChoices{SolveFor::taperLength, SolveFor::muzDiameter,
                                                      SolveFor::cylDiameter, SolveFor::fluteDepth,
                                                      SolveFor::fluteLength, SolveFor::numFlutes};

InputBox boxOf(SolveFor what);
// The boxes besides `box` whose texts a paste of `text` into it changes
// through their change chains, in box order.
std::vector<InputBox> boxesAPasteChanges(const FormState &state, InputBox box, const std::string &text);
// The flute choices weigh the barrel with its flutes off: applying one puts
// Flute on if it is not.
bool isFluteChoice(SolveFor what);
// A taper length means something only once a barrel group has set a taper
// rate: the chain makes the muzzle diameter follow the taper through it.
bool isOffered(SolveFor what, const FormState &state);

// The shop's thinnest wall left round the bore: no diameter is turned below
// the bore plus this on each side.
inline constexpr double minimumWall = 0.05; // in

// How close an answer comes.
inline constexpr double weightTolerance = 0.005; // lb
inline constexpr double lengthTolerance = 0.0005; // in

// The range of the dimension a search runs over: a diameter from the bore
// plus the wall up to the cylinder diameter, a depth up to the wall at the
// muzzle, a length up to the barrel length (a taper no longer than leaves the
// muzzle the wall), a count of flutes as many as fit round the muzzle side
// by side. Nothing when the boxes give no such range.
struct SearchRange {
    double low, high;
};
std::optional<SearchRange> searchRange(const FormState &state, SolveFor what);

// The text a value is typed as into the box: four decimals for a length,
// a whole number for a count.
std::string answerText(SolveFor what, double value);

// The barrel weight shown after `text` is pasted into `box`, with Flute on
// as `fluteOn` says.
double weightAfterPaste(const FormState &state, InputBox box, const std::string &text, bool fluteOn);

struct Solution {
    enum Kind {
        found,       // `text` gives `weight`, within the tolerance of the target
        unreachable, // no value in the range gives the target
        noRange,     // the boxes give no range to search
    } kind = noRange;
    std::string text;
    double value = 0;
    double weight = 0;
    // A count of flutes: the neighbour on the other side of the target.
    std::string otherText;
    double otherWeight = 0;
    // The range searched and the lightest and heaviest weights in it.
    SearchRange range{0, 0};
    double lightest = 0, heaviest = 0;
    // Found where a double is coarser than the answer's width: no value a
    // double holds next to `value` comes within the tolerance, and `weight`
    // is as close as the numbers allow.
    bool nearest = false;
    // The weights worked out on the way, never more than weighingLimit.
    std::size_t weighings = 0;
};

// The most weights one search works out: its scan, then each bracket of the
// scan halved a bounded number of times, whatever the boxes hold.
std::size_t weighingLimit(SolveFor what);

// The value of `what` whose weight is `target`, nearest the box's present
// value where several give it; for a count of flutes the two whole counts
// whose weights lie either side of the target (the nearer one answers).
Solution solveForWeight(const FormState &state, SolveFor what, double target);

// What the user is shown of a search: the answer as it would be typed, the
// weight it gives and a note (a target out of reach with the weights that
// can be reached, the two counts of flutes either side, Flute on unchecked).
// `label` is the box's label, `fluteOn` whether Flute on is checked now.
struct SolveTexts {
    std::string answer, weight, note;
    bool canApply = false;
};
// With `metric` the figures are shown in millimetres and kilograms, and a
// length is answered as typed in millimetres (see inMillimetres).
SolveTexts describe(const Solution &solution, SolveFor what, std::string_view label, bool fluteOn,
                    const Units &units, bool metric = false);
// A found length as the user types it in millimetres (two decimals: 0.01
// mm), with the weight that text gives.
Solution inMillimetres(const FormState &state, SolveFor what, Solution solution);
// The same for a target text that is no finite positive number.
SolveTexts describeBadTarget(const Units &units);

// The target typed, or nothing when the text is no finite positive number.
std::optional<double> targetWeight(std::string_view text);

} // namespace calc
