// The benchmark program: Google Benchmark's runner inside a QApplication on
// the offscreen platform (chosen here when the caller chose none), so the
// form's benchmarks drive real widgets without a display. After the runs it
// prints the figures that the speed goals are about, as medians of the runs.
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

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
    std::optional<double> slowestSolve;
    for (const char *choice : {"taperLength", "muzDiameter", "cylDiameter", "fluteDepth", "fluteLength", "numFlutes"})
        for (const char *kind : {"", "/unreachable"})
            if (const auto t = c.median(std::string("kernel/solve/") + choice + kind); t && (!slowestSolve || *t > *slowestSolve))
                slowestSolve = t;
    goal("slowest weight solve", slowestSolve, 0.005, 1.0, "(5 ms)");
    // The details window follows typing: all its figures within 2 ms.
    for (const char *kind : {"plain", "fluted"})
        goal((std::string("barrel details, ") + kind).c_str(), c.median(std::string("kernel/barrelDetails/") + kind),
             0.002, 1.0, "(2 ms)");
    // The Class Check window follows typing as well.
    goal("contour figures, 20 sections", c.median("kernel/contourFigures/20 sections"), 0.002, 1.0, "(2 ms)");
    goal("class check, 20 sections", c.median("kernel/classCheck/20 sections"), 0.001, 1.0, "(1 ms)");
    goal("Compute click at 10^6 rows, details open", c.median("table/computeClick/painted/detailsOpen/rows:1000000"),
         c.median("table/computeClick/painted/rows:1000000"), 1.1, "(details closed)");
    goal("Compute click at 10^6 rows, painted", c.median("table/computeClick/painted/rows:1000000"), budget, 1.0,
         "(1/20 frame)");
    goal("Compute click at 10^6 kept rows, painted", c.median("table/computeClick/kept/rows:1000000"), budget, 1.0,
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

// The value below which `share` of the sorted samples lie.
double percentile(const std::vector<double> &sorted, double share)
{
    const std::size_t at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// One line per figure kept click by click: median, 99.9th percentile and the
// slowest, each against its limit (none when the limit is 0).
void printClickGoals()
{
    constexpr double frame = 1.0 / 60.0;
    constexpr double budget = frame / 20.0;
    struct Limit {
        const char *figure;
        const char *what;
        double median, p999, slowest;
    };
    const Limit limits[] = {
        {"table/computeClick/rows:1", "Compute click, painted, 1 row", budget, 0,
         frame},
        {"table/computeClick/rows:1000", "Compute click, painted, 10^3 rows",
         budget, 0, frame},
        {"table/computeClick/rows:1000000", "Compute click, painted, 10^6 rows",
         budget, 0, frame},
        {"table/computeClick/kept/rows:1000000", "Compute click, kept, 10^6 rows", budget, 0, frame},
        {"table/grow/handlers", "every click to 2^20+1 rows, handlers", 0, budget, 0},
        {"table/grow/painted", "every click to 2^20+1 rows, painted", budget, 0, frame},
        {"table/fullBoxes/computeClick/handlers", "full boxes: Compute click, handlers", 0,
         budget, 0},
        {"table/fullBoxes/computeClick/painted", "full boxes: Compute click, painted", 0, 0,
         frame},
        {"table/fullBoxes/listClick/handlers", "full boxes: click in list, handlers", 0,
         budget, 0},
        {"table/fullBoxes/listClick/painted", "full boxes: click in list, painted", 0, 0,
         frame},
        {"table/fullBoxes/keyDown/handlers", "full boxes: Down key in list, handlers", 0,
         budget, 0},
        {"table/fullBoxes/keyDown/painted", "full boxes: Down key in list, painted", 0, 0,
         frame},
        {"table/scrollPage/rows:1000000", "Page Down at 10^6 rows, painted", budget, 0,
         frame},
        {"resultsWindow/open/rows:1000000", "Results Table opened, 10^6 rows", 0.2, 0, 0},
        {"resultsWindow/sort/Flute Width (in)", "sort by a number, 10^6 rows", 1.0, 0, 1.0},
        {"resultsWindow/sort/Group", "sort by words, 10^6 rows", 1.0, 0, 1.0},
        {"resultsWindow/sort/Barrel Weight (lb)", "sort by the weight, 10^6 rows", 1.0, 0, 1.0},
        {"resultsWindow/sort/Deflection (in)", "sort by the deflection, 10^6 rows", 1.0, 0, 1.0},
        {"resultsWindow/scrollPage/rows:1000000", "Results Table Page Down, 10^6 rows", budget, 0, frame},
        {"resultsWindow/computeClick/closed/rows:1000000", "Compute click, Results Table closed", budget, 0,
         frame},
        {"resultsWindow/computeClick/open/rows:1000000", "Compute click, Results Table open", budget, 0, frame},
    };
    const auto &all = bench::allSamples();
    std::printf("\nGoals per click (all clicks of all runs)\n");
    std::printf("%-42s %8s %11s %11s %11s  %s\n", "figure", "clicks", "median", "p99.9", "slowest", "verdict");
    for (const Limit &limit : limits) {
        const auto found = all.find(limit.figure);
        if (found == all.end() || found->second.empty())
            continue;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const double values[] = {percentile(sorted, 0.5), percentile(sorted, 0.999), sorted.back()};
        const double goals[] = {limit.median, limit.p999, limit.slowest};
        std::string verdict;
        const char *names[] = {"median", "p99.9", "slowest"};
        bool met = true;
        for (int i = 0; i < 3; ++i) {
            if (goals[i] <= 0)
                continue;
            verdict += std::string(verdict.empty() ? "" : ", ") + names[i] + " <= " + duration(goals[i]);
            met = met && values[i] <= goals[i];
        }
        std::printf("%-42s %8zu %11s %11s %11s  %s (%s)\n", limit.what, sorted.size(), duration(values[0]).c_str(),
                    duration(values[1]).c_str(), duration(values[2]).c_str(), met ? "met" : "MISSED",
                    verdict.c_str());
    }
    for (const char *figure : {"table/memory/rows",
                               "table/memory/fullBoxes"}) {
        const auto found = all.find(figure);
        if (found == all.end() || found->second.empty())
            continue;
        const double ratio = *std::max_element(found->second.begin(), found->second.end());
        std::printf("%-42s %8s %11.3f %11s %11s  %s (heap per row / its text <= 1.50)\n",
                    std::string(figure).find("full") != std::string::npos ? "heap per row, full boxes (x text)"
                                                                          : "heap per row, 10^6 rows (x text)",
                    "", ratio, "", "", ratio <= 1.5 ? "met" : "MISSED");
    }
    // A row with its record (what it was built from), within the same.
    if (const auto found = all.find("table/memory/records"); found != all.end() && !found->second.empty()) {
        const double ratio = *std::max_element(found->second.begin(), found->second.end());
        std::printf("%-42s %8s %11.3f %11s %11s  %s (heap per row with its record / its text <= 1.50)\n",
                    "heap per row and record, 10^6 rows (x text)", "", ratio, "", "", ratio <= 1.5 ? "met" : "MISSED");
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
    // Settings the form and its windows keep go to a folder of the run's
    // own, never the user's.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    // A start timed in a process of its own.
    if (const int code = bench::keptStart(); code >= 0)
        return code;

    bench::registerKernels();
    bench::registerContour();
    bench::registerForm();
    bench::registerTable();
    bench::registerResultsWindow();
    bench::registerIntake();
    bench::registerPrint();
    bench::registerServer();

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printGoals(collector);
    printClickGoals();
    benchmark::Shutdown();
    bench::destroyForm();
    return 0;
}
