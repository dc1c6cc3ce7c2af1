// The results table at sizes from a thousand to a million rows: appending a
// row (the cost per row must not grow with the table), a Compute Barrel
// Weight click on a long table, Clear Table, and the page text of Print Page.
#include "CalcForm.h"
#include "harness.h"
#include "page.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>

#include <string>
#include <vector>

namespace {

// The table is held between `rows` and `rows + batch`: after each batch of
// timed appends the batch is removed again, untimed.
constexpr int batch = 100;

void trimTable(int rows)
{
    QAbstractItemModel *model = bench::child<QAbstractItemView>("BarrelList")->model();
    model->removeRows(rows, model->rowCount() - rows);
    bench::settle();
}

void dropBatch(benchmark::State &state, int rows)
{
    state.PauseTiming();
    trimTable(rows);
    state.ResumeTiming();
}

// One row per iteration through WListBox::AddString, the one way the form
// adds rows. "painted" includes the event loop pass that lays the new row
// out and repaints the list.
void appendRow(benchmark::State &state, bool painted)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    CalcForm &form = bench::form();
    const WString row(bench::sampleRow());
    int added = 0;
    for (auto _ : state) {
        form.BarrelList->AddString(row);
        if (painted)
            bench::settle();
        if (++added == batch) {
            dropBatch(state, rows);
            added = 0;
        }
    }
    trimTable(rows);
}

// The whole user action on a long table: every chain of the computation
// and one new row, painted.
void computeClickAtRows(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    QWidget *button = bench::child("ComputeBarrelWeight");
    int added = 0;
    for (auto _ : state) {
        bench::click(button);
        bench::settle();
        if (++added == batch) {
            dropBatch(state, rows);
            added = 0;
        }
    }
    trimTable(rows);
}

// A click on Clear Table with the table full; "painted" until the emptied
// list is drawn.
void clearTable(benchmark::State &state, bool painted)
{
    const int rows = static_cast<int>(state.range(0));
    QWidget *button = bench::child("clearTable");
    for (auto _ : state) {
        state.PauseTiming();
        bench::fillTable(rows);
        state.ResumeTiming();
        bench::click(button);
        if (painted)
            bench::settle();
    }
    bench::settle();
    if (bench::form().BarrelList->GetCount() != 0)
        state.SkipWithError("the table was not emptied");
}

const std::string pageDate = "Mon Dec  7 09:05:03 2026\n";

// The page text alone, from rows already in memory.
void pageText(benchmark::State &state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> texts(rows, bench::sampleRow());
    for (auto _ : state) {
        WString page = report::pageText(pageDate, rows, [&texts](std::size_t i) { return texts[i]; });
        benchmark::DoNotOptimize(page.c_str());
    }
    state.SetComplexityN(state.range(0));
}

// The same as Print Page builds it: each row read back from the list.
void pageTextFromList(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    CalcForm &form = bench::form();
    for (auto _ : state) {
        const int count = form.BarrelList->GetCount();
        WString page = report::pageText(pageDate, static_cast<std::size_t>(count), [&form](std::size_t i) {
            return form.BarrelList->GetString(static_cast<int>(i)).str();
        });
        benchmark::DoNotOptimize(page.c_str());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

void bench::registerTable()
{
    // A fixed number of iterations: the untimed refilling and trimming of the
    // table would otherwise be repeated for as many iterations as the timed
    // part, which is far cheaper, takes to fill the minimum time.
    for (const bool painted : {false, true})
        benchmark::RegisterBenchmark(painted ? "table/append/painted" : "table/append/handlers", appendRow, painted)
            ->ArgName("rows")
            ->RangeMultiplier(10)
            ->Range(1000, 1000000)
            ->Iterations(painted ? 300 : 2000)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/computeClick/painted", computeClickAtRows)
        ->ArgName("rows")
        ->Arg(1000)
        ->Arg(1000000)
        ->Iterations(300)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    for (const bool painted : {false, true})
        benchmark::RegisterBenchmark(painted ? "table/clear/painted" : "table/clear/handlers", clearTable, painted)
            ->ArgName("rows")
            ->Arg(1000)
            ->Arg(1000000)
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/pageText", pageText)
        ->ArgName("rows")
        ->RangeMultiplier(10)
        ->Range(1000, 100000)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/pageText/fromList", pageTextFromList)
        ->ArgName("rows")
        ->RangeMultiplier(10)
        ->Range(1000, 100000)
        ->Complexity(benchmark::oN)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}
