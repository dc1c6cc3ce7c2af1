// The benchmark program: Google Benchmark's runner inside a QApplication on
// the offscreen platform (chosen here when the caller chose none), so the
// form's benchmarks drive real widgets without a display. After the runs it
// prints the figures that the speed goals are about, as medians of the runs.
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps, per benchmark, the median aggregate when there are repetitions and
// the plain runs otherwise; times in seconds per iteration.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_medians[name] = seconds;
                    for (const auto &[counter, value] : run.counters)
                        m_counters[name][counter] = value.value;
                }
            } else {
                m_runs[name].push_back(seconds);
                for (const auto &[counter, value] : run.counters)
                    m_counters.try_emplace(name).first->second.try_emplace(counter, value.value);
            }
        }
    }

    // The median time of the benchmark whose name is `prefix` or starts
    // with `prefix` and a '/'.
    std::optional<double> median(const std::string &prefix) const
    {
        const auto matches = [&prefix](const std::string &name) {
            return name == prefix || name.rfind(prefix + "/", 0) == 0;
        };
        for (const auto &[name, seconds] : m_medians)
            if (matches(name))
                return seconds;
        for (auto [name, times] : m_runs) {
            if (!matches(name) || times.empty())
                continue;
            std::sort(times.begin(), times.end());
            const std::size_t n = times.size();
            return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        return std::nullopt;
    }

    // A counter of the benchmark named `name`: its median over the
    // repetitions, or its value in the first run.
    std::optional<double> counter(const std::string &name, const std::string &counterName) const
    {
        const auto found = m_counters.find(name);
        if (found == m_counters.end())
            return std::nullopt;
        const auto value = found->second.find(counterName);
        if (value == found->second.end())
            return std::nullopt;
        return value->second;
    }

private:
    std::map<std::string, std::map<std::string, double>> m_counters;
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_runs;
};

// A time in the unit that shows it best.
std::string duration(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

// One line of the goal table: a figure against its reference.
void goal(const char *what, std::optional<double> figure, std::optional<double> reference, double limit,
          const char *refName)
{
    if (!figure || !reference || *reference <= 0)
        return;
    const double ratio = *figure / *reference;
    const std::string refText = duration(*reference) + " " + refName;
    std::printf("%-46s %12s  %-34s %8.3f  %s (<= %.2f)\n", what, duration(*figure).c_str(), refText.c_str(),
                ratio, ratio <= limit ? "met" : "MISSED", limit);
}

void printGoals(const Collector &c)
{
    constexpr double frame = 1.0 / 60.0;
    const std::optional<double> budget = frame / 20.0;
    std::printf("\nGoals (medians of the runs above)\n");
    std::printf("%-46s %12s  %-34s %8s  %s\n", "figure", "median", "reference", "ratio", "verdict");

    std::optional<double> slowest, slowestPainted;
    for (const char *group : {"maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                              "straightTaperOption", "nonstandardTaperOption"}) {
        const auto h = c.median(std::string("action/click/") + group + "/handlers");
        const auto p = c.median(std::string("action/click/") + group + "/painted");
        if (h && (!slowest || *h > *slowest))
            slowest = h;
        if (p && (!slowestPainted || *p > *slowestPainted))
            slowestPainted = p;
    }
    goal("slowest group click, handlers", slowest, budget, 1.0, "(1/20 frame)");
    goal("slowest group click, painted", slowestPainted, budget, 1.0, "(1/20 frame)");
    for (const char *box : {"textCylLength", "textBarrelLength", "textFluteLength"}) {
        const std::string name = std::string("action/key/") + box;
        goal((std::string("keystroke ") + box + ", handlers").c_str(), c.median(name + "/handlers"), slowest, 1.0,
             "(slowest group click)");
        goal((std::string("keystroke ") + box + ", painted").c_str(), c.median(name + "/painted"), slowestPainted,
             1.0, "(same, painted)");
    }
    goal("Compute click at 10^6 rows, painted", c.median("table/computeClick/painted/rows:1000000"), budget, 1.0,
         "(1/20 frame)");
    goal("append per row at 10^6 rows, handlers", c.median("table/append/handlers/rows:1000000"),
         c.median("table/append/handlers/rows:1000"), 2.0, "(at 10^3 rows)");
    goal("append per row at 10^6 rows, painted", c.median("table/append/painted/rows:1000000"),
         c.median("table/append/painted/rows:1000"), 2.0, "(at 10^3 rows)");
    goal("Clear Table at 10^6 rows, painted", c.median("table/clear/painted/rows:1000000"), frame, 1.0,
         "(one 60 Hz frame)");
    // Printing: time per 100 printed pages, and the peak memory the click
    // adds beyond the page text it holds.
    const std::string print = "print/pdf/rows:10000/iterations:1/real_time";
    const auto pages = c.counter(print, "pages");
    if (const auto t = c.median(print); t && pages && *pages > 0)
        goal("Print Page of 10^4 rows, per 100 pages", *t * 100 / *pages, 1.0, 1.0, "(1 s)");
    if (const auto peak = c.counter(print, "peakMB"), text = c.counter(print, "pageTextMB"); peak && text) {
        const double over = *peak - *text;
        std::printf("%-46s %9.1f MB  %-34s %8.3f  %s (<= 1.00)\n", "Print Page of 10^4 rows, peak over page text",
                    over, "50 MB", over / 50.0, over <= 50.0 ? "met" : "MISSED");
    }
    // The page text has no goal of its own but must grow linearly; its cost
    // per row is shown at each size (at 10^5 rows the text is 15 MB, past
    // the caches, so the last figure also shows the memory behind them).
    for (const char *source : {"table/pageText", "table/pageText/fromList"}) {
        std::string perRow;
        for (const int rows : {1000, 10000, 100000}) {
            if (const auto t = c.median(std::string(source) + "/rows:" + std::to_string(rows)))
                perRow += "  " + duration(*t / rows);
        }
        if (!perRow.empty())
            std::printf("%-46s%s  (per row at 10^3, 10^4, 10^5 rows)\n", source, perRow.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A benchmark may pick its platform; the program itself never does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    bench::registerKernels();
    bench::registerForm();
    bench::registerTable();
    bench::registerPrint();

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printGoals(collector);
    benchmark::Shutdown();
    bench::destroyForm();
    return 0;
}
