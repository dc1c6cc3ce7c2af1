// User actions through the real widgets: a keystroke in a box with a change
// handler, and a click on each button that computes. "handlers" stops when
// the event has been handled (every chain has run and the boxes hold their
// new texts); "painted" also runs the event loop until the repaints the
// action queued are drawn, which is when the user sees the result.
#include "CalcForm.h"
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <string>

namespace {

// Rows the click benchmarks let accumulate before clearing the table, so
// that what is measured is the action, not a table that keeps growing.
constexpr int rowsBeforeClearing = 1000;

// One keystroke per iteration, alternately a '0' typed at the end of the box
// and a backspace: each is one change, the value is the same before and
// after ("5.0" / "5.00"), so every iteration runs the same chain.
void keystroke(benchmark::State &state, std::string box, bool painted)
{
    auto *edit = bench::child<QLineEdit>(box.c_str());
    const QString before = edit->text();
    edit->setFocus();
    edit->end(false);
    bench::settle();
    bool typeDigit = true;
    for (auto _ : state) {
        if (typeDigit)
            bench::key(edit, Qt::Key_0, QStringLiteral("0"));
        else
            bench::key(edit, Qt::Key_Backspace);
        typeDigit = !typeDigit;
        if (painted)
            bench::settle();
    }
    if (!typeDigit)
        bench::key(edit, Qt::Key_Backspace);
    bench::settle();
    if (edit->text() != before)
        state.SkipWithError("the box did not come back to its text");
}

// `rowsPerClick` is what one click adds to the table: checked once before
// timing, so that a click that missed its button cannot pass for a fast one.
void buttonClick(benchmark::State &state, std::string button, int rowsPerClick, bool painted)
{
    CalcForm &form = bench::form();
    QWidget *widget = bench::child(button.c_str());
    form.BarrelList->Clear();
    bench::click(widget);
    bench::settle();
    if (form.BarrelList->GetCount() != rowsPerClick) {
        state.SkipWithError("the click did not act");
        return;
    }
    form.BarrelList->Clear();
    bench::settle();
    int rows = 0;
    for (auto _ : state) {
        bench::click(widget);
        if (painted)
            bench::settle();
        if (++rows == rowsBeforeClearing) {
            state.PauseTiming();
            form.BarrelList->Clear();
            bench::settle();
            rows = 0;
            state.ResumeTiming();
        }
    }
    form.BarrelList->Clear();
    bench::settle();
}

} // namespace

void bench::registerForm()
{
    // textCylLength sets off the longest chain: taper, flute length (with the
    // flute weight), barrel length and muzzle diameter.
    for (const char *box : {"textCylLength", "textBarrelLength", "textFluteLength"})
        for (const bool painted : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("action/key/") + box + (painted ? "/painted" : "/handlers")).c_str(), keystroke,
                std::string(box), painted)
                ->UseRealTime();
    const std::pair<const char *, int> buttons[] = {
        {"ComputeBarrelWeight", 1},       {"FluteWeight", 0},       {"computeStiffness", 0},
        {"FlutingOnCheckBox", 1},         {"maxHeavyVarmitTaperOption", 1}, {"varmitTaperOption", 1},
        {"hunterTaperOption", 1},         {"straightTaperOption", 1},       {"nonstandardTaperOption", 1},
        {"clearTable", 0},
    };
    for (const auto &[button, rows] : buttons)
        for (const bool painted : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("action/click/") + button + (painted ? "/painted" : "/handlers")).c_str(), buttonClick,
                std::string(button), rows, painted)
                ->UseRealTime();
}
