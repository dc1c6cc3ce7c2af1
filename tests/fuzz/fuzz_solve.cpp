// calc::solveForWeight on any boxes and any target: template texts, texts
// from a list of extremes (huge, tiny, negative, NaN and infinity as typed,
// beyond a double), any bytes, any double as "%.17g"; any taper rate and
// density. Every search ends within weighingLimit, and what it answers is
// what pasting its text gives: within the tolerance of the target, or, where
// it says it is as close as numbers allow, a value that a double holds only
// to coarser steps than the answer's width, with the target crossed a few
// doubles either side of it.
#include "fuzz_support.h"

#include "chains.h"
#include "kernels.h"
#include "solve.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::array<const char *, calc::inputBoxes> templateTexts = {
    "27.0", ".308", "1.0", "5.0", "19.0", "1.00", "1.20", ".825", "6", ".219", ".125", "18.0"};

constexpr const char *extremes[] = {
    "1e11",    "3e22",   "8.6e9",  "4294967296", "1e15",      "1e300",   "1e308",
    "1.7976931348623157e308",    "-1e308",     "1e400",     "-1e400",  "1e-308",
    "4.9e-324", "2.5e-7", "0",     "-0",         "-5",        "-0.308",  "nan",
    "inf",     "-inf",   "",       "abc",        "99999999999999999", "0.0001", "1e-6",
};
constexpr unsigned extremeCount = sizeof extremes / sizeof *extremes;

// A text by its selector byte: the base's own, one of the extremes, the
// input's bytes or any double.
std::string textFrom(fuzz::Input &in, const std::string &own)
{
    const unsigned pick = in.byte();
    if (pick == 0)
        return own;
    if (pick <= extremeCount)
        return extremes[pick - 1];
    if (pick == 0xFE)
        return in.text();
    if (pick == 0xFF)
        return fuzz::cFormat("%.17g", in.number());
    return own;
}

double numberFrom(fuzz::Input &in, double own)
{
    const unsigned pick = in.byte();
    if (pick == 0)
        return own;
    if (pick <= extremeCount)
        return fuzz::cStrtod(extremes[pick - 1]);
    return in.number();
}

double weightOf(const calc::FormState &state, calc::SolveFor what, const std::string &text)
{
    return calc::weightAfterPaste(state, calc::boxOf(what), text, state.fluteOn || calc::isFluteChoice(what));
}

std::string figure(double value) { return fuzz::cFormat("%.17g", value); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const auto what = calc::solveChoices[in.byte() % calc::solveChoices.size()];
    const unsigned flags = in.byte();

    // The template, or the first group's tapered barrel (a taper rate set).
    std::array<std::string, calc::inputBoxes> texts;
    for (std::size_t box = 0; box < texts.size(); ++box)
        texts[box] = templateTexts[box];
    calc::BoxModel model(texts);
    model.Number(calc::inBarrelLength) = 27.0;
    if (flags & 2)
        calc::applyGroup(model, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst});
    calc::FormState state = calc::stateOf(model, flags & 1);
    for (std::size_t box = 0; box < state.texts.size(); ++box)
        state.texts[box] = textFrom(in, state.texts[box]);
    // The numbers as the form holds them: as read from the texts, or as the
    // base left them.
    if (flags & 4)
        for (std::size_t box = 0; box < state.texts.size(); ++box)
            state.numbers[box] = calc::TextToNumber(state.texts[box]);
    state.taperRate = numberFrom(in, state.taperRate);
    state.material.density = numberFrom(in, state.material.density);

    // The target: a weight the box can give (a probe text pasted into it),
    // one of the extremes, or any double.
    double target;
    if (flags & 8)
        target = weightOf(state, what, textFrom(in, calc::answerText(what, 1.0)));
    else
        target = numberFrom(in, 5.0);

    const calc::Solution solution = calc::solveForWeight(state, what, target);
    if (solution.weighings > calc::weighingLimit(what))
        fuzz::fail("a search past its bound of weighings", std::to_string(solution.weighings),
                   std::to_string(calc::weighingLimit(what)));
    // What the dialog shows of it, for any answer.
    const calc::SolveTexts shown =
        calc::describe(solution, what, "Box", state.fluteOn, calc::inchesPounds);
    if (shown.canApply != (solution.kind == calc::Solution::found) || (!shown.canApply && shown.note.empty()))
        fuzz::fail("an answer shown without Apply, or a refusal without a note", shown.note, "");
    if (solution.kind != calc::Solution::found)
        return 0;

    const double pasted = weightOf(state, what, solution.text);
    if (std::bit_cast<std::uint64_t>(pasted) != std::bit_cast<std::uint64_t>(solution.weight))
        fuzz::fail("the weight its text gives when pasted", figure(pasted), figure(solution.weight));
    if (what == calc::SolveFor::numFlutes) {
        if ((solution.weight - target) * (solution.otherWeight - target) > 0)
            fuzz::fail("flute counts on one side of the target", figure(solution.weight), figure(target));
        return 0;
    }
    const double miss = std::fabs(solution.weight - target);
    if (!solution.nearest) {
        if (!(miss <= calc::weightTolerance))
            fuzz::fail("an answer off the target", figure(solution.weight), figure(target));
        return 0;
    }
    // Below 2^32 in a double steps by less than the answer's width.
    if (!(std::fabs(solution.value) >= 4294967296.0))
        fuzz::fail("as close as numbers allow where they allow closer", figure(solution.value), ">= 2^32");
    if (!(miss > calc::weightTolerance))
        fuzz::fail("as close as numbers allow, yet within the tolerance", figure(solution.weight), figure(target));
    const bool above = solution.weight > target;
    bool crossed = false;
    double up = solution.value, down = solution.value;
    const double inf = std::numeric_limits<double>::infinity();
    for (int step = 0; step < 8 && !crossed; ++step) {
        up = std::nextafter(up, inf);
        down = std::nextafter(down, -inf);
        for (const double near : {up, down}) {
            const double w = weightOf(state, what, figure(near));
            crossed = crossed || (std::isfinite(w) && ((w > target) != above || w == target));
        }
    }
    if (!crossed)
        fuzz::fail("as close as numbers allow, with the target not crossed within 8 doubles", figure(solution.value),
                   figure(target));
    return 0;
}
