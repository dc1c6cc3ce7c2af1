// A shop contour's figures and its class check with no window: what the
// Class Check window computes at each refresh.
#include "classrules.h"
#include "harness.h"
#include "materials.h"
#include "shopcontour.h"
#include "shopfigures.h"

#include <benchmark/benchmark.h>

namespace {

// Twenty sections, straight and tapered in turn, from 1.25 in to 0.85 in
// over 28 in, a tenon, six tapering flutes and a tuner at the muzzle.
calc::ShopContour twentySections()
{
    calc::ShopContour c;
    c.name = "Twenty";
    double d = 1.25;
    for (int i = 0; i < 20; ++i) {
        const double next = i % 2 ? d - 0.04 : d;
        c.sections.push_back({1.4, d, next});
        d = next;
    }
    c.tenonLength = 1.0;
    c.tenonDiameter = 1.0625;
    c.bore = 0.243;
    c.flutes = {6, 0.25, 6, 26, 0.15, 0.08};
    c.device = {1.11, 2.0, true, 0};
    return c;
}

void contourFigures(benchmark::State &state)
{
    const calc::ShopContour c = twentySections();
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        benchmark::DoNotOptimize(f.firstFrequency);
        // The window's other figures ride on the same pass.
        const calc::BlankFit fit = calc::blankFit(c, f, calc::steel, 1.25, 30);
        benchmark::DoNotOptimize(fit.chipWeight);
        benchmark::DoNotOptimize(calc::heatCapacity(f.withDevice, calc::steel));
        benchmark::DoNotOptimize(calc::leastOuterDiameter(62000, 90000, 0.47));
    }
}

void classCheck(benchmark::State &state)
{
    const calc::ShopContour c = twentySections();
    const calc::ClassRule &rule = calc::listedClassRules().front();
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        const calc::ClassVerdict v = calc::checkClass(rule, c.sections, 7.1, 5.0);
        benchmark::DoNotOptimize(v.margin);
    }
}

} // namespace

void bench::registerContour()
{
    benchmark::RegisterBenchmark("kernel/contourFigures/20 sections", contourFigures)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("kernel/classCheck/20 sections", classCheck);
}
