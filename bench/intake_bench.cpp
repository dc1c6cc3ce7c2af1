// A long table coming in and going out: the kept table restored at a
// start, Open Table of a long file and Save Table As of a long table, each
// timed as the user meets it. The longest stall
// is the longest turn of the event loop from the window's first paint to
// the last row: input waits at most that long.
#include "harness.h"

#include "CalcForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// The figures of one run: until the last row (or line, s), the longest
// turn and its most CPU time (ms).
void keepFigures(benchmark::State &state, std::vector<double> &lastRow, std::vector<double> &stall, double last,
                 double longest, double longestCpu, const char *lastName = "lastRowMs")
{
    lastRow.push_back(last);
    stall.push_back(longest * 1e-3);
    state.counters[lastName] = last * 1e3;
    state.counters["longestStallMs"] = longest;
    state.counters["longestStallCpuMs"] = longestCpu;
}

// What one start on a kept table came to, in ms: its first paint (wall
// and the window's thread's CPU), its last row, and the longest turn
// between the two with its CPU time.
struct StartFigures {
    double firstPaint = 0, firstPaintCpu = 0, lastRow = 0, stall = 0, stallCpu = 0;
    int rows = -1;
};

// The environment variable that makes this program one start on a kept
// table (the file's path), its figures written to the standard output.
constexpr const char *startVariable = "BWC_BENCH_KEPT_START";

// One start on the kept table at `path`, as the program makes it: a new
// form, the keeping started, the window shown.
StartFigures startOn(const QString &path)
{
    StartFigures figures;
    const double start = bench::now();
    const double startCpu = threadCpu();
    auto form = std::make_unique<CalcForm>();
    if (!form->Create(nullptr))
        return figures;
    bool painted = false;
    double paintedAt = 0, paintedCpu = 0;
    form->StartKeepingTable(WString(path.toStdString()));
    // Filters run the last installed first: this one follows the first
    // paint before the keeping's, which begins the restore.
    form->AfterFirstPaint([&] {
        painted = true;
        paintedAt = bench::now();
        paintedCpu = threadCpu();
    });
    form->GetWidget()->show();
    double longest = 0, longestCpu = 0;
    turnUntil([&] { return painted && form->KeptTableRestored(); }, painted, longest, longestCpu);
    figures.lastRow = (bench::now() - start) * 1e3;
    figures.firstPaint = (paintedAt - start) * 1e3;
    figures.firstPaintCpu = (paintedCpu - startCpu) * 1e3;
    figures.stall = longest;
    figures.stallCpu = longestCpu;
    figures.rows = form->BarrelList->GetCount();
    return figures;
}

// A start on a kept table of `rows` rows (0: none), each in a process of
// its own, as the user's start is: a table written, or rows restored and
// dropped, by the same process just before would leave its heap and the
// caches to the start timed after them (the first paint at 10^6 rows read
// 1.3 times an empty table's so, and a start in a new process after the
// file had been written there 1.1 times in CPU time). The file is written
// and flushed to the disk first. Times the first paint, the last row and
// the longest stall between.
void restoreKept(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    if (rows > 0 && !bench::writeTable(path, rows, true)) {
        state.SkipWithError("cannot write the kept table");
        return;
    }
    if (rows > 0) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0) {
            state.SkipWithError("cannot flush the kept table");
            return;
        }
    }
    const std::string name = "table/restore/rows:" + std::to_string(rows);
    std::vector<double> &firstPaint = bench::samples(name + "/firstPaint");
    std::vector<double> &lastRow = bench::samples(name + "/lastRow");
    std::vector<double> &stall = bench::samples(name + "/longestStall");
    for (auto _ : state) {
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(startVariable, path);
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QCoreApplication::applicationFilePath(), {});
        StartFigures figures;
        if (start.waitForFinished(-1) && start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0) {
            const QList<QByteArray> words = start.readAllStandardOutput().trimmed().split(' ');
            if (words.size() == 6) {
                figures.firstPaint = words[0].toDouble();
                figures.firstPaintCpu = words[1].toDouble();
                figures.lastRow = words[2].toDouble();
                figures.stall = words[3].toDouble();
                figures.stallCpu = words[4].toDouble();
                figures.rows = words[5].toInt();
            }
        }
        if (figures.rows != rows) {
            state.SkipWithError("not every row came back");
            return;
        }
        state.SetIterationTime(figures.lastRow * 1e-3);
        firstPaint.push_back(figures.firstPaint * 1e-3);
        state.counters["firstPaintMs"] = figures.firstPaint;
        state.counters["firstPaintCpuMs"] = figures.firstPaintCpu;
        keepFigures(state, lastRow, stall, figures.lastRow * 1e-3, figures.stall, figures.stallCpu);
    }
}

// Times a menu item's `call`, then turns the event loop while `busy` and
// until what it changed is painted: the call, to the end, and the longest
// turn after the call.
template <class Call, class Busy>
void timeInPieces(benchmark::State &state, Call call, Busy busy, std::vector<double> &last, std::vector<double> &stall,
                  const char *lastName)
{
    const bool painted = true;
    const double start = bench::now();
    double longest = 0, longestCpu = 0;
    call();
    const double called = bench::now();
    turnUntil([&] { return !busy(); }, painted, longest, longestCpu);
    bench::settle();
    const double end = bench::now();
    state.counters["callMs"] = (called - start) * 1e3;
    keepFigures(state, last, stall, end - start, longest, longestCpu, lastName);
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
    for (auto _ : state) {
        timeInPieces(
            state, [&] { form.OpenTableOf(WString(path.toStdString()), false); },
            [&] { return form.TableComingIn(); }, lastRow, stall, "lastRowMs");
        state.PauseTiming();
        if (form.BarrelList->GetCount() != rows)
            state.SkipWithError("not every row was opened");
        form.BarrelList->Clear();
        bench::settle();
        state.ResumeTiming();
    }
}

// Save Table As of a long table as the menu item does it once the name is
// chosen (its lines made in pieces, written chunk by chunk): the call, to
// the last line written, the file in its place and the progress gone, and
// the longest turn after the call.
void saveInPieces(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillRecorded(rows);
    CalcForm &form = bench::form();
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    const std::string name = "table/save/inPieces/rows:" + std::to_string(rows);
    std::vector<double> &lastLine = bench::samples(name + "/lastLine");
    std::vector<double> &stall = bench::samples(name + "/longestStall");
    for (auto _ : state) {
        timeInPieces(
            state, [&] { form.SaveTableInPieces(WString(path.toStdString())); },
            [&] { return form.TableBeingSaved(); }, lastLine, stall, "lastLineMs");
        state.PauseTiming();
        state.counters["MB"] = static_cast<double>(QFile(path).size()) / 1e6;
        if (QFile(path).size() < rows)
            state.SkipWithError("the table was not saved");
        QFile::remove(path);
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

int bench::keptStart()
{
    const QString path = qEnvironmentVariable(startVariable);
    if (path.isEmpty())
        return -1;
    const StartFigures figures = startOn(path);
    if (figures.rows < 0)
        return 1;
    std::printf("%.4f %.4f %.4f %.4f %.4f %d\n", figures.firstPaint, figures.firstPaintCpu, figures.lastRow,
                figures.stall, figures.stallCpu, figures.rows);
    return 0;
}

void bench::registerIntake()
{
    benchmark::RegisterBenchmark("table/restore", restoreKept)
        ->ArgName("rows")
        ->Arg(0)
        ->Arg(100000)
        ->Arg(1000000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table/save/inPieces", saveInPieces)
        ->ArgName("rows")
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
