// The Results Table window over a million recorded rows: opening it (until
// it is painted), sorting by a number column and by a words column (until
// the sorted rows are shown), Page Down in it, and the Compute Barrel Weight
// click with the window closed and open, each click kept, against the same
// click without the window (table/computeClick).
#include "CalcForm.h"
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int rows = 1000000;

// A million rows with their records, as the Compute click's handler adds
// them, the flute width differing from row to row so that a sort has work.
void fillVaried()
{
    CalcForm &form = bench::form();
    if (form.BarrelList->GetCount() == rows && static_cast<int>(form.rowRecords.Count()) == rows)
        return;
    form.BarrelList->Clear();
    WEventData record;
    unsigned state = 12345;
    for (int i = 0; i < rows; ++i) {
        state = state * 1103515245u + 12345u;
        form.textFluteWidth->SetText(WString::Format("%.3f", static_cast<double>((state >> 8) % 100000) / 1000.0));
        form.ComputeBarrelWeight_Click(form.ComputeBarrelWeight, &record);
    }
    bench::settle();
}

QTableView *view()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ResultsTable"))
            if (auto *table = top->findChild<QTableView *>())
                return table;
    qFatal("bench: no Results Table window");
}

void closeWindow()
{
    if (bench::form().resultsWindow.IsOpen())
        bench::form().resultsWindow.Close();
    bench::settle();
}

void openWindow(benchmark::State &state)
{
    fillVaried();
    std::vector<double> &opens = bench::samples("resultsWindow/open/rows:1000000");
    for (auto _ : state) {
        const double start = bench::now();
        bench::form().OpenResultsTable();
        bench::settle();
        opens.push_back(bench::now() - start);
        state.PauseTiming();
        if (view()->model()->rowCount() != rows)
            state.SkipWithError("the window does not show every row");
        closeWindow();
        state.ResumeTiming();
    }
}

// The column of the window's heading `heading`, or -1.
int columnOf(const std::string &heading)
{
    QAbstractItemModel *model = view()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().toStdString() == heading)
            return c;
    return -1;
}

// Turns the event loop until the window's sort has ended.
void untilSorted()
{
    while (bench::form().resultsWindow.Sorting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// A heading's click, until the window shows the rows sorted (s); then,
// untimed, the descending sort and back to the list's order. False when
// the heading shows no sort.
bool sortOnce(benchmark::State &state, int column, double &seconds)
{
    CalcForm &form = bench::form();
    const double start = bench::now();
    form.resultsWindow.SortBy(column);
    untilSorted();
    bench::settle();
    seconds = bench::now() - start;
    state.PauseTiming();
    const bool shown = view()->horizontalHeader()->sortIndicatorSection() == column;
    form.resultsWindow.SortBy(column); // descending
    untilSorted();
    form.resultsWindow.SortBy(column); // the list's order
    bench::settle();
    state.ResumeTiming();
    return shown;
}

void openFilled()
{
    fillVaried();
    bench::form().OpenResultsTable();
    bench::settle();
}

// A heading's click, until the window shows the rows sorted; the third
// click of each round (back to the list's order) is not timed.
void sortColumn(benchmark::State &state, std::string heading)
{
    openFilled();
    const int column = columnOf(heading);
    if (column < 0) {
        state.SkipWithError("no such heading");
        return;
    }
    std::vector<double> &sorts = bench::samples("resultsWindow/sort/" + heading);
    for (auto _ : state) {
        double seconds = 0;
        if (!sortOnce(state, column, seconds))
            state.SkipWithError("the heading shows no sort");
        sorts.push_back(seconds);
    }
    closeWindow();
}

// Every column of the window sorted in turn, each a heading's click until
// the sorted rows are shown; the median of each column's sorts is printed
// at the end, the slowest one as the run's counter.
void sortEveryColumn(benchmark::State &state)
{
    openFilled();
    QAbstractItemModel *model = view()->model();
    const int columns = model->columnCount();
    std::vector<std::vector<double>> times(static_cast<std::size_t>(columns));
    for (auto _ : state)
        for (int c = 0; c < columns; ++c) {
            double seconds = 0;
            if (!sortOnce(state, c, seconds))
                state.SkipWithError("a heading shows no sort");
            times[static_cast<std::size_t>(c)].push_back(seconds);
        }
    double slowest = 0;
    for (int c = 0; c < columns; ++c) {
        std::vector<double> &t = times[static_cast<std::size_t>(c)];
        if (t.empty())
            continue;
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        slowest = std::max(slowest, median);
        std::printf("sorted by %-32s median %8.1f ms of %zu\n",
                    model->headerData(c, Qt::Horizontal).toString().toStdString().c_str(), median * 1e3, t.size());
    }
    state.counters["slowestColumnMs"] = slowest * 1e3;
    closeWindow();
}

void scrollPage(benchmark::State &state)
{
    openFilled();
    QTableView *table = view();
    table->setCurrentIndex(table->model()->index(rows / 2, 1));
    bench::settle();
    std::vector<double> &pages = bench::samples("resultsWindow/scrollPage/rows:1000000");
    bool down = true;
    for (auto _ : state) {
        if (!bench::pageKey(table, down, pages)) {
            state.SkipWithError("the table did not scroll");
            break;
        }
        down = !down;
    }
    closeWindow();
}

// The Compute click at a million rows with the window made and closed, or
// open; the rows it adds are removed again every 100 clicks, untimed.
void computeClick(benchmark::State &state, bool open)
{
    fillVaried();
    CalcForm &form = bench::form();
    form.OpenResultsTable();
    bench::settle();
    if (!open)
        closeWindow();
    QWidget *button = bench::child("ComputeBarrelWeight");
    std::vector<double> &clicks =
        bench::samples(std::string("resultsWindow/computeClick/") + (open ? "open" : "closed") + "/rows:1000000");
    int added = 0;
    for (auto _ : state) {
        const double start = bench::now();
        bench::click(button);
        bench::settle();
        clicks.push_back(bench::now() - start);
        if (++added == 100) {
            state.PauseTiming();
            std::vector<int> extra;
            for (int r = rows; r < form.BarrelList->GetCount(); ++r)
                extra.push_back(r);
            form.DeleteRows(extra);
            bench::settle();
            added = 0;
            state.ResumeTiming();
        }
    }
    closeWindow();
}

} // namespace

namespace bench {

void registerResultsWindow()
{
    benchmark::RegisterBenchmark("resultsWindow/open", openWindow)
        ->ArgName("rows")
        ->Arg(rows)
        ->Iterations(10)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // A box's column, a words column, and two results, which the records
    // work out again from the row's numbers for every row.
    for (const char *heading : {"Flute Width (in)", "Group", "Barrel Weight (lb)", "Deflection (in)"})
        benchmark::RegisterBenchmark((std::string("resultsWindow/sort/") + heading).c_str(), sortColumn,
                                     std::string(heading))
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("resultsWindow/sort/everyColumn", sortEveryColumn)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("resultsWindow/scrollPage", scrollPage)
        ->ArgName("rows")
        ->Arg(rows)
        ->Iterations(300)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    for (const bool open : {false, true})
        benchmark::RegisterBenchmark(open ? "resultsWindow/computeClick/open" : "resultsWindow/computeClick/closed",
                                     computeClick, open)
            ->ArgName("rows")
            ->Arg(rows)
            ->Iterations(1000)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
}

} // namespace bench
