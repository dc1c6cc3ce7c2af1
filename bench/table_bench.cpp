// The results table at sizes from one to a million rows: appending a row
// (the cost per row must not grow with the table), a Compute Barrel Weight
// click on a long table and on one grown click by click past 2^20 rows, the
// same with every input box full, scrolling a page, Clear Table, the memory
// per row and the page text of Print Page. The click figures keep every
// click's time, so the goal table can show the slowest and the 99.9th
// percentile besides the median. Saving a table of a million recorded rows
// as CSV, and the heap a row takes with its record, are the table as a work
// record.
#include "CalcForm.h"
#include "harness.h"
#include "page.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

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

// Times each click of Compute Barrel Weight, press to repainted, keeping the
// table at `rows` rows.
void timeComputeClicks(benchmark::State &state, int rows, const std::string &figure)
{
    QWidget *button = bench::child("ComputeBarrelWeight");
    std::vector<double> &clicks = bench::samples(figure);
    int added = 0;
    for (auto _ : state) {
        const double start = bench::now();
        bench::click(button);
        bench::settle();
        clicks.push_back(bench::now() - start);
        if (++added == batch) {
            dropBatch(state, rows);
            added = 0;
        }
    }
    trimTable(rows);
}

// The whole user action on a long table, from the press until the list is
// repainted: every chain of the computation and one new row, painted.
void computeClickAtRows(benchmark::State &state, bool detailsOpen)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    // The details window beside the form: it reads no box the click writes,
    // so the click should cost the same.
    if (detailsOpen)
        bench::form().ShowDetails();
    timeComputeClicks(state, rows,
                      std::string("table/computeClick/") + (detailsOpen ? "detailsOpen/" : "") + "rows:"
                          + std::to_string(rows));
    if (BarrelDetailsWindow *details = bench::form().Details())
        details->Destroy();
}

// The same with the table kept between runs: each click also appends its
// row's line to the kept file (in a data folder of the benchmark's own; the
// file keeps the lines of the rows dropped between batches).
void computeClickKept(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir home;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    bench::fillTable(rows);
    CalcForm &form = bench::form();
    // Untimed: turning keeping on writes the whole table once.
    form.SetKeepTable(true);
    timeComputeClicks(state, rows, "table/computeClick/kept/rows:" + std::to_string(rows));
    form.SetKeepTable(false);
    qputenv("XDG_DATA_HOME", before);
}

// Open Table... of a saved table of 10^5 rows (one row, as a Compute click
// makes it, 10^5 times), without the file dialog: what a start with that
// many kept rows does once its window is painted. BWC_BENCH_TABLE_OUT, when
// set, names where the file is left (for bwc_startup --kept-table).
void openTable(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    CalcForm &form = bench::form();
    QTemporaryDir dir;
    const char *out = std::getenv("BWC_BENCH_TABLE_OUT");
    const QString path = out && *out ? QString::fromLocal8Bit(out) : dir.filePath("table.csv");
    if (!bench::writeTable(path, rows, false)) {
        state.SkipWithError("cannot write the table file");
        return;
    }
    std::vector<double> &opened = bench::samples("table/openTable/rows:" + std::to_string(rows));
    for (auto _ : state) {
        const double start = bench::now();
        form.OpenTableFrom(WString(path.toStdString()));
        bench::settle();
        opened.push_back(bench::now() - start);
        state.PauseTiming();
        if (form.BarrelList->GetCount() != rows)
            state.SkipWithError("not every row was opened");
        form.BarrelList->Clear();
        bench::settle();
        state.ResumeTiming();
    }
}

// From an empty table to 2^20 + 1 rows, one Compute Barrel Weight click per
// row, each timed twice: its handlers alone, and with the repaint that
// follows. BWC_BENCH_GROW_ROWS sets another end, BWC_BENCH_GROW_PAINT_EVERY
// repaints only every n-th click (for a build whose repaint is too slow to
// do a million times).
int envInt(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// What the benchmark thread spent on one click: CPU time, page faults and
// how often it gave up the processor (waiting) or was made to (preempted).
struct Usage {
    double cpu = 0;
    long minorFaults = 0, waits = 0, preemptions = 0;
    Usage operator-(const Usage &o) const
    {
        return {cpu - o.cpu, minorFaults - o.minorFaults, waits - o.waits, preemptions - o.preemptions};
    }
};

Usage usageNow()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9, u.ru_minflt, u.ru_nvcsw, u.ru_nivcsw};
}

struct TracedClick {
    int row;
    double handlers, painted;
    Usage spent, inHandlers;
};

void writeTrace(const char *file, const std::vector<TracedClick> &trace)
{
    FILE *out = std::fopen(file, "w");
    if (!out)
        return;
    // The whole click first, then the same of its handlers alone.
    std::fprintf(out, "row handlers_us painted_us cpu_us minor_faults waits preemptions"
                      " handlers_cpu_us handlers_faults handlers_waits handlers_preemptions\n");
    for (const TracedClick &c : trace)
        std::fprintf(out, "%d %.2f %.2f %.2f %ld %ld %ld %.2f %ld %ld %ld\n", c.row, c.handlers * 1e6, c.painted * 1e6,
                     c.spent.cpu * 1e6, c.spent.minorFaults, c.spent.waits, c.spent.preemptions, c.inHandlers.cpu * 1e6,
                     c.inHandlers.minorFaults, c.inHandlers.waits, c.inHandlers.preemptions);
    std::fclose(out);
}

void growByClicks(benchmark::State &state)
{
    const int rows = envInt("BWC_BENCH_GROW_ROWS", (1 << 20) + 1);
    const int paintEvery = std::max(1, envInt("BWC_BENCH_GROW_PAINT_EVERY", 1));
    CalcForm &form = bench::form();
    QWidget *button = bench::child("ComputeBarrelWeight");
    std::vector<double> &handlers = bench::samples("table/grow/handlers");
    std::vector<double> &painted = bench::samples("table/grow/painted");
    // BWC_BENCH_GROW_TRACE=FILE writes every click there: its row, times,
    // and what the thread spent, to find what the slow clicks share.
    const char *traceFile = std::getenv("BWC_BENCH_GROW_TRACE");
    const bool tracing = traceFile != nullptr;
    std::vector<TracedClick> trace;
    // The program keeps its table between runs unless told not to, so each
    // click also appends its row's line to the kept file; here in a data
    // folder of the benchmark's own, kept from the first row as at a start.
    // BWC_BENCH_GROW_KEPT=0 clicks without it.
    const bool kept = envInt("BWC_BENCH_GROW_KEPT", 1) != 0;
    QTemporaryDir data;
    for (auto _ : state) {
        form.BarrelList->Clear();
        if (kept) {
            form.StartKeepingTable(WString(data.filePath("table.csv").toStdString()));
            form.GetWidget()->update();
            while (!form.KeptTableRestored())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        // Room for every click's figures first: a vector doubling inside a
        // timed click (16 MB at 2^20 clicks) would be timed as the click.
        handlers.reserve(handlers.size() + static_cast<std::size_t>(rows));
        painted.reserve(painted.size() + static_cast<std::size_t>(rows / paintEvery + 1));
        if (tracing)
            trace.reserve(trace.size() + static_cast<std::size_t>(rows));
        bench::settle();
        for (int i = 0; i < rows; ++i) {
            const Usage before = tracing ? usageNow() : Usage{};
            const double start = bench::now();
            bench::click(button);
            const double clicked = bench::now();
            const Usage handled = tracing ? usageNow() : Usage{};
            handlers.push_back(clicked - start);
            if (i % paintEvery == 0 || i + 1 == rows) {
                bench::settle();
                painted.push_back(bench::now() - start);
            }
            if (tracing)
                trace.push_back({i, clicked - start, bench::now() - start, usageNow() - before, handled - before});
        }
    }
    if (form.BarrelList->GetCount() != rows)
        state.SkipWithError("a click did not add its row");
    if (kept && QFileInfo(data.filePath("table.csv")).size() < rows)
        state.SkipWithError("the kept file did not get every row");
    if (tracing)
        writeTrace(traceFile, trace);
    if (kept)
        form.SetKeepTable(false);
    form.BarrelList->Clear();
    bench::settle();
}

// Every input box at the most a box holds (BWC_BENCH_FULL_CLICKS sets the
// clicks per run, 100 unless told), so each row is about 400,000
// characters; the table holds `fullRows` such rows. Then a Compute Barrel
// Weight click, a click on the list's last visible row and a Down key there.
constexpr int fullRows = 200;
constexpr int boxLimit = 32767;

QString fullBoxText()
{
    // A number, so every computation still reads one.
    return QStringLiteral("1.") + QString(boxLimit - 2, QLatin1Char('0'));
}

void fillWithFullRows(CalcForm &form, QWidget *button)
{
    form.BarrelList->Clear();
    bench::setInputBoxes(fullBoxText());
    for (int i = 0; i < fullRows; ++i)
        bench::click(button);
    bench::settle();
}

enum class FullAction { ComputeClick, ListClick, KeyDown };

void withFullBoxes(benchmark::State &state, std::string figure, FullAction action)
{
    CalcForm &form = bench::form();
    QWidget *button = bench::child("ComputeBarrelWeight");
    auto *list = bench::child<QAbstractItemView>("BarrelList");
    fillWithFullRows(form, button);
    const auto rowAt = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    std::vector<double> &handlers = bench::samples(figure + "/handlers");
    std::vector<double> &painted = bench::samples(figure + "/painted");
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setFocus();
    bench::settle();
    int step = 0;
    for (auto _ : state) {
        const double start = bench::now();
        switch (action) {
        case FullAction::ComputeClick:
            bench::click(button);
            break;
        case FullAction::ListClick: {
            // Alternately the first and the second row, so the selection moves.
            const QPoint at = rowAt(step % 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &release);
            break;
        }
        case FullAction::KeyDown:
            bench::key(list, step % 2 ? Qt::Key_Up : Qt::Key_Down);
            break;
        }
        const double handled = bench::now();
        bench::settle();
        handlers.push_back(handled - start);
        painted.push_back(bench::now() - start);
        if (action == FullAction::ComputeClick && ++step % batch == 0)
            dropBatch(state, fullRows);
        else if (action != FullAction::ComputeClick)
            ++step;
    }
    form.BarrelList->Clear();
    bench::restoreInputBoxes();
}

// Page Down in the list, alternately with Page Up, from press to repainted.
void scrollPage(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    auto *list = bench::child<QAbstractItemView>("BarrelList");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(rows / 2, 0));
    bench::settle();
    std::vector<double> &pages = bench::samples("table/scrollPage/rows:" + std::to_string(rows));
    bool down = true;
    for (auto _ : state) {
        if (!bench::pageKey(list, down, pages)) {
            state.SkipWithError("the list did not scroll");
            break;
        }
        down = !down;
    }
}

// The heap the table takes per row, against the row's text: a new form, so
// no memory a previous table left for reuse hides what the rows cost.
void memoryPerRow(benchmark::State &state, bool full)
{
    const int rows = full ? fullRows : static_cast<int>(state.range(0));
    double ratio = 0;
    double resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::destroyForm();
        CalcForm &form = bench::form();
        QWidget *button = bench::child("ComputeBarrelWeight");
        std::size_t textBytes = bench::sampleRow().size();
        if (full) {
            bench::setInputBoxes(fullBoxText());
            bench::click(button);
            textBytes = form.BarrelList->GetString(0).str().size();
            form.BarrelList->Clear();
            bench::settle();
        }
        bench::holdListReserve();
        const std::size_t before = bench::heapInUse();
        const std::size_t residentBefore = bench::residentBytes();
        state.ResumeTiming();
        if (full) {
            for (int i = 0; i < rows; ++i)
                bench::click(button);
            bench::settle();
        } else {
            bench::fillTable(rows);
        }
        state.PauseTiming();
        const std::size_t after = bench::heapInUse();
        ratio = (static_cast<double>(after) - static_cast<double>(before)) / rows / static_cast<double>(textBytes);
        resident = (static_cast<double>(bench::residentBytes()) - static_cast<double>(residentBefore)) / rows
                   / static_cast<double>(textBytes);
        bench::samples(full ? "table/memory/fullBoxes" : "table/memory/rows").push_back(ratio);
        form.BarrelList->Clear();
        if (full)
            bench::restoreInputBoxes();
        state.ResumeTiming();
    }
    state.counters["heap/text"] = ratio;
    state.counters["resident/text"] = resident;
    bench::destroyForm();
}

// The heap a row takes with its record, against the row's text: rows added
// by the Compute click's handler on a new form.
void memoryWithRecords(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    double ratio = 0;
    double resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::destroyForm();
        CalcForm &form = bench::form();
        bench::holdListReserve();
        const std::size_t before = bench::heapInUse();
        const std::size_t residentBefore = bench::residentBytes();
        state.ResumeTiming();
        bench::fillRecorded(rows);
        state.PauseTiming();
        const std::size_t after = bench::heapInUse();
        const auto textBytes = static_cast<double>(form.BarrelList->GetString(0).str().size());
        ratio = (static_cast<double>(after) - static_cast<double>(before)) / rows / textBytes;
        resident = (static_cast<double>(bench::residentBytes()) - static_cast<double>(residentBefore)) / rows / textBytes;
        bench::samples("table/memory/records").push_back(ratio);
        state.ResumeTiming();
    }
    state.counters["heap/text"] = ratio;
    state.counters["resident/text"] = resident;
    bench::destroyForm();
}

// Save Table As... of a million recorded rows to a CSV file, without the
// file dialog; the file is removed after each run.
void saveTable(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillRecorded(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    double bytes = 0;
    for (auto _ : state) {
        if (!bench::form().SaveTableTo(WString(path.toStdString()))) {
            state.SkipWithError("the table was not saved");
            break;
        }
        state.PauseTiming();
        bytes = static_cast<double>(QFile(path).size());
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["MB"] = bytes / 1e6;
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

// The same as Print Page builds it: each row read back from the list and
// laid out under the headings from its record.
void pageTextFromList(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    CalcForm &form = bench::form();
    for (auto _ : state) {
        const int count = form.BarrelList->GetCount();
        WString page = report::pageText(pageDate, static_cast<std::size_t>(count),
                                        [&form](std::size_t i) { return form.PageRow(static_cast<int>(i)); });
        benchmark::DoNotOptimize(page.c_str());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

void bench::fillRecorded(int rows)
{
    CalcForm &form = bench::form();
    if (form.BarrelList->GetCount() > rows || static_cast<int>(form.rowRecords.Count()) != form.BarrelList->GetCount())
        form.BarrelList->Clear();
    WEventData record;
    for (int i = form.BarrelList->GetCount(); i < rows; ++i)
        form.ComputeBarrelWeight_Click(form.ComputeBarrelWeight, &record);
    bench::settle();
}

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
    benchmark::RegisterBenchmark("table/computeClick/painted", computeClickAtRows, false)
        ->ArgName("rows")
        ->Arg(1)
        ->Arg(1000)
        ->Arg(1000000)
        ->Iterations(1000)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/computeClick/painted/detailsOpen", computeClickAtRows, true)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1000)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/openTable", openTable)
        ->ArgName("rows")
        ->Arg(100000)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/computeClick/kept", computeClickKept)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1000)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    // Once: a million clicks are their own repetitions.
    benchmark::RegisterBenchmark("table/grow", growByClicks)
        ->Iterations(1)
        ->Repetitions(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    const std::pair<const char *, FullAction> fullActions[] = {{"table/fullBoxes/computeClick", FullAction::ComputeClick},
                                                               {"table/fullBoxes/listClick", FullAction::ListClick},
                                                               {"table/fullBoxes/keyDown", FullAction::KeyDown}};
    for (const auto &[name, action] : fullActions)
        benchmark::RegisterBenchmark(name, withFullBoxes, std::string(name), action)
            ->Iterations(envInt("BWC_BENCH_FULL_CLICKS", 100))
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/scrollPage", scrollPage)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(300)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("table/memory/rows", memoryPerRow, false)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/memory/fullBoxes", memoryPerRow, true)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/memory/records", memoryWithRecords)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/save", saveTable)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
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
