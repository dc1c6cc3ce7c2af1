// A long table coming in: the kept table restored at a start, and Open
// Table of a long file, each timed as the user meets it. The longest stall
// is the longest turn of the event loop from the window's first paint to
// the last row: input waits at most that long.
#include "harness.h"

#include "CalcForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// The CPU time the window's thread has taken, in seconds.
double threadCpu()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9;
}

// Turns the event loop until `done`, the longest turn after the first
// paint in `longest` (ms), and the most CPU time the thread took in one
// turn in `longestCpu` (ms): a turn much longer than its CPU time waited
// for a core the machine gave to others.
template <class Done>
void turnUntil(Done done, const bool &painted, double &longest, double &longestCpu)
{
    while (!done()) {
        const double start = bench::now();
        const double cpu = threadCpu();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (painted) {
            longest = std::max(longest, (bench::now() - start) * 1e3);
            longestCpu = std::max(longestCpu, (threadCpu() - cpu) * 1e3);
        }
    }
}

// The figures of one run: until the last row (s), the longest turn and
// its most CPU time (ms).
void keepFigures(benchmark::State &state, std::vector<double> &lastRow, std::vector<double> &stall, double last,
                 double longest, double longestCpu)
{
    lastRow.push_back(last);
    stall.push_back(longest * 1e-3);
    state.counters["lastRowMs"] = last * 1e3;
    state.counters["longestStallMs"] = longest;
    state.counters["longestStallCpuMs"] = longestCpu;
}

// A start on a kept table of `rows` rows (0: none): the window made, the
// keeping started as the program does, the window shown. Times the first
// paint, the last row and the longest stall between.
void restoreKept(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    // The table is made by the benchmarks' form, which stays: an empty
    // table's start is timed beside it too.
    bench::form();
    if (rows > 0 && !bench::writeTable(path, rows, true)) {
        state.SkipWithError("cannot write the kept table");
        return;
    }
    const std::string name = "table/restore/rows:" + std::to_string(rows);
    std::vector<double> &firstPaint = bench::samples(name + "/firstPaint");
    std::vector<double> &lastRow = bench::samples(name + "/lastRow");
    std::vector<double> &stall = bench::samples(name + "/longestStall");
    for (auto _ : state) {
        const double start = bench::now();
        auto form = std::make_unique<CalcForm>();
        if (!form->Create(nullptr)) {
            state.SkipWithError("the form could not be created");
            return;
        }
        bool painted = false;
        double paintedAt = 0;
        form->StartKeepingTable(WString(path.toStdString()));
        // After the keeping's: the first of the calls that follow the first
        // paint, before the restore begins.
        form->AfterFirstPaint([&] {
            painted = true;
            paintedAt = bench::now();
        });
        form->GetWidget()->show();
        double longest = 0, longestCpu = 0;
        turnUntil([&] { return painted && form->KeptTableRestored(); }, painted, longest, longestCpu);
        const double end = bench::now();
        if (form->BarrelList->GetCount() != rows)
            state.SkipWithError("not every row came back");
        firstPaint.push_back(paintedAt - start);
        state.counters["firstPaintMs"] = (paintedAt - start) * 1e3;
        keepFigures(state, lastRow, stall, end - start, longest, longestCpu);
        state.PauseTiming();
        form.reset();
        bench::settle();
        state.ResumeTiming();
    }
}

// Open Table of a long file, the window answering: the call (what the menu
// item's handler takes), to the last row, and the longest stall after the
// call.
void openInPieces(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    if (!bench::writeTable(path, rows, false)) {
        state.SkipWithError("cannot write the table file");
        return;
    }
    CalcForm &form = bench::form();
    const std::string name = "table/openTable/inPieces/rows:" + std::to_string(rows);
    std::vector<double> &lastRow = bench::samples(name + "/lastRow");
    std::vector<double> &stall = bench::samples(name + "/longestStall");
    const bool painted = true;
    for (auto _ : state) {
        const double start = bench::now();
        double longest = 0, longestCpu = 0;
        form.OpenTableOf(WString(path.toStdString()), false);
        const double called = bench::now();
        turnUntil([&] { return !form.TableComingIn(); }, painted, longest, longestCpu);
        bench::settle();
        const double end = bench::now();
        state.counters["callMs"] = (called - start) * 1e3;
        keepFigures(state, lastRow, stall, end - start, longest, longestCpu);
        state.PauseTiming();
        if (form.BarrelList->GetCount() != rows)
            state.SkipWithError("not every row was opened");
        form.BarrelList->Clear();
        bench::settle();
        state.ResumeTiming();
    }
}

} // namespace

bool bench::writeTable(const QString &path, int rows, bool kept)
{
    CalcForm &form = bench::form();
    form.BarrelList->Clear();
    bench::click(bench::child("ComputeBarrelWeight"));
    const std::string one = form.TableText(true);
    form.BarrelList->Clear();
    bench::settle();
    const std::size_t headerEnd = one.find("\r\n") + 2;
    // Each line with its CR LF; the kept file's ends in the format column.
    const std::string header = one.substr(0, headerEnd - 2) + (kept ? ",Table Format 2\r\n" : "\r\n");
    const std::string row = one.substr(headerEnd, one.size() - headerEnd - 2) + (kept ? ",\r\n" : "\r\n");
    std::string text = header;
    text.reserve(header.size() + row.size() * static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        text += row;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

void bench::registerIntake()
{
    benchmark::RegisterBenchmark("table/restore", restoreKept)
        ->ArgName("rows")
        ->Arg(0)
        ->Arg(100000)
        ->Arg(1000000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/openTable/inPieces", openInPieces)
        ->ArgName("rows")
        ->Arg(1000000)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
