#include "solve.h"

#include "WString.h"
#include "kernels.h"
#include "metric.h"
#include "reading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace calc {

namespace {

// The most flutes a barrel is offered with, whatever fits round it.
constexpr int maxFlutes = 24;

// Scan steps. The weight rises with the muzzle and cylinder diameters and
// falls with the flute depth, length and count (for the positive dimensions
// a barrel has), so for those the scan only guards against odd boxes. It is
// not monotonic in the taper length: the chain writes the barrel length
// rounded to a tenth, so within each tenth the weight rises with the taper
// and at each tenth's edge it drops (the bore gets longer and the muzzle
// thinner at once). The scan's step is half a tenth there, so that every
// rising stretch that crosses the target lies in a bracket of its own.
constexpr int plainScanSteps = 32;
constexpr double taperScanStep = 0.05; // in
constexpr int maxScanSteps = 2048;

// A bracket is halved until it is this narrow, well inside the answer's
// tolerance; the answer is then typed with four decimals, or more where the
// weight is so steep that four decimals miss the target.
constexpr double bisectWidth = 1e-6; // in
constexpr int leastDecimals = 4;
constexpr int mostDecimals = 6;

// Above 2^32 in two steps of a double are wider than bisectWidth, so a
// bracket closes on two steps of a double there instead. Halving by the
// arithmetic middle takes a bracket down by 2^64; one still wider spans
// powers of two (from near 0 to near 1e308) and is halved in the doubles'
// own order, which meets neighbouring doubles within 64 more.
constexpr int arithmeticHalvings = 64;
constexpr int mostHalvings = 2 * arithmeticHalvings;
// A bracket closed on doubles: its own doubles, and one past each end, are
// tried as typed (a bracket across a power of two holds up to five).
constexpr int mostClosingTries = 8;
// How far round a bracket closed on doubles the weight is taken again, and
// how many times as much it must change there for the weight to be smooth.
constexpr std::uint64_t stepProbeDoubles = 512;
constexpr double smoothWeightRatio = 16;

double boxNumber(const FormState &state, InputBox box) { return TextToNumber(state.texts[box]); }

std::string typed(double value, int decimals)
{
    const char *formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f"};
    return WString::Format(formats[std::clamp(decimals, 0, mostDecimals)], value).str();
}

struct Candidate {
    std::string text;
    double value, weight;
    bool nearest = false;
};

// Doubles as unsigned integers in the same order, -inf lowest.
std::uint64_t orderKey(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return bits >> 63 ? ~bits : bits | std::uint64_t(1) << 63;
}

double fromOrderKey(std::uint64_t key)
{
    return std::bit_cast<double>(key >> 63 ? key & ~(std::uint64_t(1) << 63) : ~key);
}

// The double halfway between low and high in the doubles' order.
double keyMiddle(double low, double high)
{
    const std::uint64_t a = orderKey(low);
    return fromOrderKey(a + (orderKey(high) - a) / 2);
}

// The arithmetic middle, unless the width is beyond a double.
double middleOf(double low, double high)
{
    return std::isfinite(high - low) ? low + (high - low) / 2 : keyMiddle(low, high);
}

// The narrowest bracket still halved: bisectWidth, or two steps of a double
// where those are wider.
double closingWidth(double low, double high)
{
    const double largest = std::max(std::fabs(low), std::fabs(high));
    return std::max(bisectWidth, 2 * (largest - std::nextafter(largest, 0.0)));
}

class Search {
public:
    Search(const FormState &state, SolveFor what, double target)
        : m_state(state), m_box(boxOf(what)), m_fluteOn(state.fluteOn || isFluteChoice(what)), m_target(target)
    {
    }

    double weight(const std::string &text)
    {
        ++m_weighings;
        return weightAfterPaste(m_state, m_box, text, m_fluteOn);
    }
    double weightAt(double value) { return weight(typed(value, mostDecimals)); }
    std::size_t weighings() const { return m_weighings; }

    // Halves [low, high], whose weights lie either side of the target, down
    // to a value whose typed text gives the target; nothing when the bracket
    // closes on a step of the weight instead. Where the bracket closes on
    // doubles the value nearest the target is answered, marked as such.
    std::optional<Candidate> bisect(double low, double high, double lowWeight)
    {
        const bool risingAtLow = lowWeight < m_target;
        for (int halvings = 0; halvings < mostHalvings && high - low > closingWidth(low, high); ++halvings) {
            const double middle = halvings < arithmeticHalvings ? middleOf(low, high) : keyMiddle(low, high);
            if (!(middle > low && middle < high))
                break;
            if ((weightAt(middle) < m_target) == risingAtLow)
                low = middle;
            else
                high = middle;
        }
        const double value = middleOf(low, high);
        for (int decimals = leastDecimals; decimals <= mostDecimals; ++decimals) {
            const std::string text = typed(value, decimals);
            const double w = weight(text);
            if (std::fabs(w - m_target) <= weightTolerance)
                return Candidate{text, TextToNumber(text), w};
        }
        if (!(high - low > bisectWidth))
            return std::nullopt;
        return closeOnDoubles(low, high);
    }

private:
    // The bracket's own doubles, and one past each end, as typed: the first
    // that gives the target, or the one nearest it. A step of the weight
    // closes a bracket as narrow as the doubles do; the weight then changes
    // as much across it as across a bracket a thousand doubles wide round
    // it, where a smooth weight changes some hundreds of times as much.
    std::optional<Candidate> closeOnDoubles(double low, double high)
    {
        std::optional<Candidate> nearest;
        double lightest = std::numeric_limits<double>::infinity();
        double heaviest = -lightest;
        const double inf = std::numeric_limits<double>::infinity();
        double d = std::nextafter(low, -inf);
        for (int tries = 0; tries < mostClosingTries && d <= std::nextafter(high, inf);
             ++tries, d = std::nextafter(d, inf)) {
            const std::string text = typed(d, mostDecimals);
            const double w = weight(text);
            if (std::fabs(w - m_target) <= weightTolerance)
                return Candidate{text, TextToNumber(text), w};
            if (!std::isfinite(w))
                return std::nullopt;
            lightest = std::min(lightest, w);
            heaviest = std::max(heaviest, w);
            if (!nearest || std::fabs(w - m_target) < std::fabs(nearest->weight - m_target))
                nearest = Candidate{text, TextToNumber(text), w, true};
        }
        const std::uint64_t lowest = orderKey(-std::numeric_limits<double>::max());
        const std::uint64_t highest = orderKey(std::numeric_limits<double>::max());
        const std::uint64_t lowKey = orderKey(low), highKey = orderKey(high);
        const double wideLow = fromOrderKey(lowKey - lowest > stepProbeDoubles ? lowKey - stepProbeDoubles : lowest);
        const double wideHigh =
            fromOrderKey(highest - highKey > stepProbeDoubles ? highKey + stepProbeDoubles : highest);
        const double wide = std::fabs(weightAt(wideHigh) - weightAt(wideLow));
        if (!(wide >= smoothWeightRatio * (heaviest - lightest)))
            return std::nullopt;
        return nearest;
    }

    const FormState &m_state;
    InputBox m_box;
    bool m_fluteOn;
    double m_target;
    std::size_t m_weighings = 0;
};

// A scan's steps: a taper's by its length, at most maxScanSteps.
int scanSteps(SolveFor what, double span)
{
    if (what != SolveFor::taperLength)
        return plainScanSteps;
    // Clamped as a double: a span beyond an int's range is no int to cast.
    return static_cast<int>(
        std::clamp(std::ceil(span / taperScanStep), double(plainScanSteps), double(maxScanSteps)));
}

// The answer until a value is found: the range with the lightest and
// heaviest weights of the scan. A box beyond the range of a double leaves no
// weight to aim at, and so no range.
Solution outOfReach(SearchRange range, const std::vector<double> &weights)
{
    Solution solution;
    if (weights.empty() || !std::all_of(weights.begin(), weights.end(), [](double w) { return std::isfinite(w); }))
        return solution;
    solution.kind = Solution::unreachable;
    solution.range = range;
    solution.lightest = *std::min_element(weights.begin(), weights.end());
    solution.heaviest = *std::max_element(weights.begin(), weights.end());
    return solution;
}

Solution solveContinuous(const FormState &state, SolveFor what, double target, SearchRange range)
{
    Search search(state, what, target);
    const double span = range.high - range.low;
    const int steps = scanSteps(what, span);
    // A range from near -1e308 to near 1e308 is wider than a double holds.
    const bool plainSteps = std::isfinite(span * steps);
    std::vector<double> values(static_cast<std::size_t>(steps) + 1);
    std::vector<double> weights(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The last point is the range's end itself, not a sum that misses it.
        values[i] = i + 1 == values.size() ? range.high
                    : plainSteps           ? range.low + span * double(i) / steps
                                           : std::lerp(range.low, range.high, double(i) / steps);
        weights[i] = search.weightAt(values[i]);
    }

    Solution solution = outOfReach(range, weights);
    solution.weighings = search.weighings();
    if (solution.kind == Solution::noRange)
        return solution;

    // Every bracket that holds the target, the one nearest the box's present
    // value answering: the least change to the barrel.
    const double present = boxNumber(state, boxOf(what));
    std::optional<Candidate> best, nearest;
    const auto consider = [&](const Candidate &c) {
        if (c.nearest) {
            if (!nearest || std::fabs(c.weight - target) < std::fabs(nearest->weight - target))
                nearest = c;
        } else if (!best || std::fabs(c.value - present) < std::fabs(best->value - present)) {
            best = c;
        }
    };
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double below = weights[i] - target;
        const double above = weights[i + 1] - target;
        if (below == 0)
            consider({typed(values[i], leastDecimals), values[i], weights[i]});
        else if ((below < 0) != (above < 0) && above != 0)
            if (const auto c = search.bisect(values[i], values[i + 1], weights[i]))
                consider(*c);
    }
    if (weights.back() == target)
        consider({typed(values.back(), leastDecimals), values.back(), weights.back()});
    // Where the weight hardly changes (a muzzle with no taper to it) no
    // bracket may hold the target although every value comes within the
    // tolerance of it.
    if (!best)
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::fabs(weights[i] - target) <= weightTolerance)
                consider({typed(values[i], leastDecimals), values[i], weights[i]});
    if (best) {
        // A value at the scan's end is typed with four decimals too; its
        // weight is the one that text gives.
        best->weight = search.weight(best->text);
        if (std::fabs(best->weight - target) <= weightTolerance) {
            solution.kind = Solution::found;
            solution.text = best->text;
            solution.value = best->value;
            solution.weight = best->weight;
        }
    }
    if (solution.kind != Solution::found && nearest) {
        solution.kind = Solution::found;
        solution.text = nearest->text;
        solution.value = nearest->value;
        solution.weight = nearest->weight;
        solution.nearest = true;
    }
    solution.weighings = search.weighings();
    return solution;
}

Solution solveCount(const FormState &state, double target, SearchRange range)
{
    Search search(state, SolveFor::numFlutes, target);
    const int most = static_cast<int>(range.high);
    std::vector<double> weights;
    for (int count = 0; count <= most; ++count)
        weights.push_back(search.weight(typed(count, 0)));

    Solution solution = outOfReach(range, weights);
    solution.weighings = search.weighings();
    if (solution.kind == Solution::noRange)
        return solution;
    // Each flute takes the same weight off, so the weight falls count by
    // count; the two counts that straddle the target are its neighbours.
    for (int count = 0; count < most; ++count) {
        const double heavier = weights[std::size_t(count)];
        const double lighter = weights[std::size_t(count) + 1];
        if ((heavier - target) * (lighter - target) > 0)
            continue;
        const bool upper = std::fabs(lighter - target) < std::fabs(heavier - target);
        solution.kind = Solution::found;
        solution.value = count + (upper ? 1 : 0);
        solution.text = typed(solution.value, 0);
        solution.weight = upper ? lighter : heavier;
        solution.otherText = typed(count + (upper ? 0 : 1), 0);
        solution.otherWeight = upper ? heavier : lighter;
        break;
    }
    return solution;
}

} // namespace

FormState stateOf(const BoxModel &model, bool fluteOn, const Material &material)
{
    FormState state;
    state.texts = model.Texts();
    state.numbers = model.Numbers();
    state.taperRate = model.GetTaperRate();
    state.fluteOn = fluteOn;
    state.material = material;
    return state;
}

InputBox boxOf(SolveFor what)
{
    switch (what) {
    case SolveFor::taperLength:
        return inTaperLength;
    case SolveFor::muzDiameter:
        return inMuzDiameter;
    case SolveFor::cylDiameter:
        return inCylDiameter;
    case SolveFor::fluteDepth:
        return inFluteDepth;
    case SolveFor::fluteLength:
        return inFluteLength;
    case SolveFor::numFlutes:
        break;
    }
    return inNumFlutes;
}

bool isFluteChoice(SolveFor what)
{
    return what == SolveFor::fluteDepth || what == SolveFor::fluteLength || what == SolveFor::numFlutes;
}

bool isOffered(SolveFor what, const FormState &state)
{
    return what != SolveFor::taperLength || state.taperRate != 0;
}

std::optional<SearchRange> searchRange(const FormState &state, SolveFor what)
{
    const double bore = boxNumber(state, inBoreSize);
    const double cyl = boxNumber(state, inCylDiameter);
    const double muzzle = boxNumber(state, inMuzDiameter);
    const double barrel = boxNumber(state, inBarrelLength);
    const double thinnest = bore + 2 * minimumWall;
    SearchRange range{0, 0};
    switch (what) {
    case SolveFor::taperLength:
        range.high = barrel;
        if (state.taperRate > 0)
            range.high = std::min(range.high, (cyl - thinnest) / state.taperRate);
        break;
    case SolveFor::muzDiameter:
    case SolveFor::cylDiameter:
        range = {thinnest, cyl};
        break;
    case SolveFor::fluteDepth:
        range.high = (std::min(cyl, muzzle) - bore) / 2;
        break;
    case SolveFor::fluteLength:
        range.high = barrel;
        break;
    case SolveFor::numFlutes: {
        const double width = boxNumber(state, inFluteWidth);
        const double fit = width > 0 ? std::floor(3.14159265358979 * std::min(cyl, muzzle) / width) : maxFlutes;
        range.high = std::clamp(fit, 0.0, double(maxFlutes));
        break;
    }
    }
    if (!std::isfinite(range.low) || !std::isfinite(range.high) || !(range.high > range.low))
        return std::nullopt;
    return range;
}

std::string answerText(SolveFor what, double value)
{
    return typed(value, what == SolveFor::numFlutes ? 0 : leastDecimals);
}

std::vector<InputBox> boxesAPasteChanges(const FormState &state, InputBox box, const std::string &text)
{
    BoxModel model(state.texts, state.numbers, state.taperRate, {.fluteOn = state.fluteOn, .material = state.material});
    model.WriteBox(box, WString(text));
    std::vector<InputBox> changed;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        if (InputBox(i) != box && model.Text(InputBox(i)) != state.texts[i])
            changed.push_back(InputBox(i));
    return changed;
}

double weightAfterPaste(const FormState &state, InputBox box, const std::string &text, bool fluteOn)
{
    BoxModel model(state.texts, state.numbers, state.taperRate, {.fluteOn = fluteOn, .material = state.material});
    model.WriteBox(box, WString(text));
    model.ComputeBarrelWeight();
    return model.BarrelWeight();
}

std::size_t weighingLimit(SolveFor what)
{
    if (what == SolveFor::numFlutes)
        return maxFlutes + 1;
    const std::size_t steps = what == SolveFor::taperLength ? maxScanSteps : plainScanSteps;
    // The scan, then for each bracket its halvings, the decimals tried, the
    // doubles tried where it closed on them and the two round them; and the
    // answer weighed again.
    const std::size_t perBracket = mostHalvings + (mostDecimals - leastDecimals + 1) + mostClosingTries + 2;
    return steps + 1 + steps * perBracket + 1;
}

Solution solveForWeight(const FormState &state, SolveFor what, double target)
{
    const std::optional<SearchRange> range = searchRange(state, what);
    if (!range || !isOffered(what, state))
        return {};
    return what == SolveFor::numFlutes ? solveCount(state, target, *range)
                                       : solveContinuous(state, what, target, *range);
}

namespace {

std::string weightText(double weight, const Units &units, bool metric)
{
    return WString::Format("%.2f ", metric ? weight * kgPerLb : weight).str() + std::string(units.weightShown);
}

} // namespace

SolveTexts describe(const Solution &solution, SolveFor what, std::string_view label, bool fluteOn,
                    const Units &units, bool metric)
{
    SolveTexts texts;
    const std::string name(label);
    switch (solution.kind) {
    case Solution::noRange:
        texts.note = "The boxes leave no range to search for the " + name + ".";
        return texts;
    case Solution::unreachable: {
        const bool count = what == SolveFor::numFlutes;
        const auto length = [&](double inches) {
            return count ? typed(inches, 0) : metric ? millimetresText(inches) : answerText(what, inches);
        };
        const std::string from = length(solution.range.low);
        const std::string to = length(solution.range.high);
        // Appended piece by piece: GCC 12 at -O3 warns falsely of an
        // overlapping copy in a chain of + on temporaries.
        std::string &note = texts.note;
        note = "Out of reach: ";
        note.append(name).append(" from ").append(from).append(" to ").append(to);
        if (!count)
            note.append(" ").append(units.length);
        // On a line of its own: the dialog's note is two lines wide.
        note.append("\ngives ")
            .append(WString::Format("%.2f", metric ? solution.lightest * kgPerLb : solution.lightest).str());
        note.append(" to ").append(weightText(solution.heaviest, units, metric));
        return texts;
    }
    case Solution::found:
        break;
    }
    texts.answer = solution.text;
    texts.weight = weightText(solution.weight, units, metric);
    texts.canApply = true;
    if (solution.nearest)
        texts.note = "As close as numbers allow at this " + name + ".";
    if (what == SolveFor::numFlutes && solution.otherText != solution.text) {
        const bool fewer = TextToNumber(solution.text) < TextToNumber(solution.otherText);
        const std::string &lowText = fewer ? solution.text : solution.otherText;
        const std::string &highText = fewer ? solution.otherText : solution.text;
        const double lowWeight = fewer ? solution.weight : solution.otherWeight;
        const double highWeight = fewer ? solution.otherWeight : solution.weight;
        const auto flutes = [](const std::string &count) { return count + (count == "1" ? " flute" : " flutes"); };
        texts.note = flutes(lowText) + (lowText == "1" ? " gives " : " give ") + weightText(lowWeight, units, metric) +
                     ", " + flutes(highText) + " " + weightText(highWeight, units, metric);
    }
    if (isFluteChoice(what) && !fluteOn) {
        if (!texts.note.empty())
            texts.note += "\n";
        texts.note += "Flute on is not checked: Apply checks it.";
    }
    return texts;
}

Solution inMillimetres(const FormState &state, SolveFor what, Solution solution)
{
    if (solution.kind != Solution::found || what == SolveFor::numFlutes)
        return solution;
    solution.text = millimetresText(solution.value);
    // Weighed as the form reads it: the millimetres turned back into inches.
    const double inches = TextToNumber(solution.text) / mmPerInch;
    solution.weight = weightAfterPaste(state, boxOf(what), typed(inches, mostDecimals),
                                       state.fluteOn || isFluteChoice(what));
    return solution;
}

SolveTexts describeBadTarget(const Units &units)
{
    SolveTexts texts;
    texts.note = "Type the target weight in " + std::string(units.weightShown) + ": a number more than 0.";
    return texts;
}

std::optional<double> targetWeight(std::string_view text)
{
    if (!isNumberText(text))
        return std::nullopt;
    const double weight = TextToNumber(text);
    if (!std::isfinite(weight) || !(weight > 0))
        return std::nullopt;
    return weight;
}

} // namespace calc
