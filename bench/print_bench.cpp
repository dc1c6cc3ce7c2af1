// Print Page of a long table to a PDF file, through the form's button and its
// real print dialog (answered with Print from inside its own event loop):
// the time of the whole click and the peak memory it adds, against the size
// of the page text it prints.
#include "CalcForm.h"
#include "FormDriver.h"
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <string>

namespace {

// Resident memory from /proc/self/status, bytes: "VmRSS" now or "VmHWM" (the
// peak since the last reset).
double statusBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0;
}

// Writing 5 to clear_refs sets the peak back to the present resident size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The pages of a PDF the toolkit wrote: one page object each.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    return static_cast<int>(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

void printTable(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    bench::fillTable(rows);
    CalcForm &form = bench::form();
    // One file for every repetition: the dialog offers the last file again.
    static QTemporaryDir dir;
    const QString pdf = dir.filePath("bench.pdf");
    QPrinter *printer = form.printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QWidget *button = bench::child("buttonPrint");

    // Accepts the print dialog as soon as it runs; anything else modal (the
    // progress of a long print) is left alone.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *dialog = asPrintDialog(QApplication::activeModalWidget()))
            dialog->accept();
    });

    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        const double before = statusBytes("VmRSS");
        resetPeak();
        answer.start();
        state.ResumeTiming();
        bench::click(button);
        state.PauseTiming();
        answer.stop();
        peak = std::max(peak, statusBytes("VmHWM") - before);
        state.ResumeTiming();
    }
    const int pages = pdfPages(pdf); // the file of the last run
    if (pages == 0)
        state.SkipWithError("no page was printed");
    state.counters["pages"] = pages;
    state.counters["peakMB"] = peak / 1e6;
    state.counters["pageTextMB"] = static_cast<double>(form.pageText.Length()) / 1e6;
    bench::fillTable(0);
}

} // namespace

void bench::registerPrint()
{
    benchmark::RegisterBenchmark("print/pdf", printTable)
        ->Arg(10000)
        ->ArgName("rows")
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
