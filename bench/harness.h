// The form as the benchmarks drive it: one CalcForm built from the real
// template on the offscreen platform, and input delivered the way the toolkit
// delivers a user's (key and mouse events sent to the widget, so the
// widget's own handling, the W events and the handler chains all run).
#pragma once

#include "kernels.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class CalcForm;

namespace bench {

// Created and shown on first use; lives until destroyForm().
CalcForm &form();
void destroyForm();
// The form's window.
QWidget *window();

// The form's widget with this object name, or a fatal error.
template <class Widget = QWidget>
Widget *child(const char *name)
{
    auto *w = window()->findChild<Widget *>(QLatin1String(name));
    if (!w)
        qFatal("bench: the form has no %s", name);
    return w;
}

// One keystroke: key press and key release.
void key(QWidget *widget, int key, const QString &text = {});
// One left click where a user would click: a push button's centre, an
// option button's or check box's indicator.
void click(QWidget *widget);
// Runs what the event loop has queued: delayed item layouts and repaints.
void settle();
// A Page Down (or Page Up) in `view` with its repaint, its time added to
// `times`; false when the view did not scroll.
bool pageKey(QAbstractScrollArea *view, bool down, std::vector<double> &times);

// The box texts of the form at start, and the result row they make.
calc::RowTexts sampleTexts();
std::string sampleRow();

// Writes at `path` a table of `rows` rows (the sample row, computed once
// by the form) as Save Table As writes it, or with the kept file's format
// column; false when it could not. The form's table is left empty.
bool writeTable(const QString &path, int rows, bool kept);

// With BWC_BENCH_KEPT_START=FILE in the environment, one start on FILE
// as the kept table, its figures written to the standard output: the exit
// code of the program. Otherwise -1.
int keptStart();

// Makes the results table hold exactly `rows` copies of sampleRow().
void fillTable(int rows);
// Makes it hold `rows` rows with their records, as the Compute click adds
// them (its handler, called directly: the click around it is timed
// elsewhere).
void fillRecorded(int rows);

// Every single action's time, per figure, over all runs: the goal table
// reads percentiles and the slowest one from them, which a benchmark's mean
// per iteration hides.
std::vector<double> &samples(const std::string &figure);
const std::map<std::string, std::vector<double>> &allSamples();

// Seconds on a steady clock.
inline double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bytes the allocator has handed out and not yet got back.
std::size_t heapInUse();
// Bytes of the process in memory.
std::size_t residentBytes();
// Takes the memory reserve the results list holds from its first row on
// (platform/list/MemoryReserve.h: address space the program never touches,
// one block for the process, not the rows'), so that a figure per row
// taken after this does not count it.
void holdListReserve();

// Sets each of the twelve input boxes to `text` without running the change
// handlers, so that every box keeps it (the handlers would rewrite some).
void setInputBoxes(const QString &text);
// Gives the input boxes back their template texts, again without handlers.
void restoreInputBoxes();

// Benchmarks of each file, registered by main in this order.
void registerKernels();
void registerContour();
void registerForm();
void registerTable();
void registerResultsWindow();
void registerIntake();
void registerPrint();
void registerServer();

} // namespace bench
