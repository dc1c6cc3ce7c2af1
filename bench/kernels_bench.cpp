// The numeric kernels with no window: each is what one handler step costs.
#include "BarrelDetails.h"
#include "SampleBarrel.h"
#include "harness.h"
#include "kernels.h"
#include "solve.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The text is taken by value, so each run parses a buffer of its own. Handing its address to
// DoNotOptimize makes the compiler treat the characters as possibly changed, so the parse is
// repeated on each pass; the second call keeps the result from being dropped as unused.
void textToNumber(benchmark::State &state, std::string text)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(calc::TextToNumber(text));
    }
}

// `pattern` must hold exactly one floating-point conversion, because one double is what is passed
// for it. The time covers both making the WString and destroying it, since `text` lives for a
// single pass.
void format(benchmark::State &state, std::string pattern, double value)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        WString text = WString::Format(pattern, value);
        benchmark::DoNotOptimize(text.c_str());
    }
}

// The inputs go through DoNotOptimize on each pass; otherwise the compiler could work the volume
// out from constants or move the call out of the loop. Width and depth come from the registration,
// while the flute count and length are the same for both cases.
void fluteVolume(benchmark::State &state, double width, double depth)
{
    double flutes = 6, length = 18.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flutes);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(depth);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(calc::fluteVolume(flutes, width, depth, length));
    }
}

void straightDeflection(benchmark::State &state)
{
    double cylLength = 27, cylDiameter = 1.25, bore = 0.308;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cylLength);
        benchmark::DoNotOptimize(cylDiameter);
        benchmark::DoNotOptimize(bore);
        benchmark::DoNotOptimize(calc::straightDeflection(cylLength, cylDiameter, bore));
    }
}

void taperedDeflection(benchmark::State &state)
{
    // Taper 22 and cylinder 5 add up to 27, the length straightDeflection is timed with, and the
    // 1.25 diameter and 0.308 bore match it too, so the two times can be set side by side.
    double taper = 22, cylLength = 5, cylDiameter = 1.25, muzzle = 0.925, bore = 0.308;
    for (auto _ : state) {
        benchmark::DoNotOptimize(taper);
        benchmark::DoNotOptimize(cylLength);
        benchmark::DoNotOptimize(cylDiameter);
        benchmark::DoNotOptimize(muzzle);
        benchmark::DoNotOptimize(bore);
        benchmark::DoNotOptimize(calc::taperedDeflection(taper, cylLength, cylDiameter, muzzle, bore));
    }
}

void barrelWeight(benchmark::State &state)
{
    calc::BarrelDimensions d{.barrelLength = 27.0,
                             .boreSize = 0.308,
                             .threadLength = 1.0,
                             .cylLength = 5.0,
                             .taperLength = 19.0,
                             .threadDiameter = 1.00,
                             .cylDiameter = 1.20,
                             .muzDiameter = 0.825};
    // Passed in as a ready figure, so the cost of fluteVolume is not part of this time.
    double flutes = 2.4007087476;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(flutes);
        benchmark::DoNotOptimize(calc::barrelWeight(d, flutes));
    }
}

void resultRow(benchmark::State &state, bool fluted)
{
    // Fetched once before the loop: the time is for building the row, not for gathering its texts.
    const calc::RowTexts texts = bench::sampleTexts();
    double weight = 5.1806;
    for (auto _ : state) {
        benchmark::DoNotOptimize(weight);
        WString row = calc::resultRow(weight, fluted, texts);
        benchmark::DoNotOptimize(row.c_str());
    }
}

// The form after a click on the first group, its flutes on: every choice is
// offered, and the taper's scan is the longest.
calc::FormState groupOne()
{
    calc::BoxModel model({"27.0", ".308", "1.0", "5.0", "19.0", "1.00", "1.20", ".825", "6", ".219", ".125", "18.0"});
    // Set before applyGroup, so that the group is applied to a model holding the length as a
    // number as well as the text "27.0".
    model.Number(calc::inBarrelLength) = 27.0;
    // The 1.25, 0.925 and 5.0 are those of taperedDeflection, whose taper of 22 is 27.0 less 5.0.
    calc::applyGroup(model, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst});
    return calc::stateOf(model, true);
}

// One search, as the dialog runs it for each keystroke in the target.
void solve(benchmark::State &state, calc::SolveFor what, double target)
{
    // Built once and never changed, so each pass searches from the same state and the setup stays
    // out of the time.
    const calc::FormState form = groupOne();
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);
        calc::Solution solution = calc::solveForWeight(form, what, target);
        benchmark::DoNotOptimize(solution.value);
    }
}

// Every figure of the details window for one barrel: the form's barrel as it
// opens, plain or with its six flutes.
void barrelDetails(benchmark::State &state, bool fluted)
{
    calc::DetailsInput in = samples::openingBarrel();
    // Overrides whatever the sample barrel says, which leaves this flag as the one difference
    // between the plain and the fluted run.
    in.fluted = fluted;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        calc::DetailsFigures f = calc::barrelDetails(in);
        benchmark::DoNotOptimize(f.firstFrequency);
    }
}

} // namespace

// Nothing is timed here: the library copies each name and argument, so the temporary strings and
// loop variables may end before the benchmarks run. No iteration count is set, so the library
// chooses one for each kernel.
void bench::registerKernels()
{
    // The template's texts, a handler's own output, and the odd cases.
    for (const char *text : {"27.0", ".308", " 21.8", "1e1", "19.0 in", "abc", ""})
        benchmark::RegisterBenchmark((std::string("kernel/TextToNumber/\"") + text + "\"").c_str(), textToNumber,
                                     std::string(text));
    // Each pattern is paired with a value to print. For example, 21.75 through "%5.1f" rounds to
    // 21.8 and is padded to five characters, giving " 21.8", the text with a leading space that is
    // parsed above.
    const std::pair<const char *, double> formats[] = {
        {"%5.1f", 21.75},      {"%4.3f", 0.925},        {"%3.1f", 34.0},         {"%5.2f", 27.006},
        {"%5.2f lbs.", 5.18}, {" %5.2f lbs.", 0.6626}, {" %6.6f in", 0.0022572}, {"%6.6f", 0.0022572},
    };
    for (const auto &[pattern, value] : formats)
        benchmark::RegisterBenchmark((std::string("kernel/Format/\"") + pattern + "\"").c_str(), format,
                                     std::string(pattern), value);
    // Half of the 0.219 width is 0.1095: the depth 0.08 is below it, and 0.125 in the next case is
    // above it.
    benchmark::RegisterBenchmark("kernel/fluteVolume/segment", fluteVolume, 0.219, 0.08);
    benchmark::RegisterBenchmark("kernel/fluteVolume/rectangle", fluteVolume, 0.219, 0.125);
    benchmark::RegisterBenchmark("kernel/deflection/straight", straightDeflection);
    benchmark::RegisterBenchmark("kernel/deflection/tapered", taperedDeflection);
    benchmark::RegisterBenchmark("kernel/barrelWeight", barrelWeight);
    benchmark::RegisterBenchmark("kernel/resultRow/plain", resultRow, false);
    benchmark::RegisterBenchmark("kernel/resultRow/fluted", resultRow, true);
    const std::pair<const char *, calc::SolveFor> choices[] = {
        {"taperLength", calc::SolveFor::taperLength}, {"muzDiameter", calc::SolveFor::muzDiameter},
        {"cylDiameter", calc::SolveFor::cylDiameter}, {"fluteDepth", calc::SolveFor::fluteDepth},
        {"fluteLength", calc::SolveFor::fluteLength}, {"numFlutes", calc::SolveFor::numFlutes},
    };
    // Two benchmarks per choice, twelve in all, shown in microseconds where the other kernels keep
    // the library's default of nanoseconds.
    for (const auto &[name, what] : choices) {
        benchmark::RegisterBenchmark((std::string("kernel/solve/") + name).c_str(), solve, what, 6.0)
            ->Unit(benchmark::kMicrosecond);
        // Out of reach: the scan runs in full and nothing is bisected.
        benchmark::RegisterBenchmark((std::string("kernel/solve/") + name + "/unreachable").c_str(), solve, what,
                                     100.0)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("kernel/barrelDetails/plain", barrelDetails, false);
    benchmark::RegisterBenchmark("kernel/barrelDetails/fluted", barrelDetails, true);
}
