/*
 * Gives the benchmarks one shared form and the means to drive it: form() builds it on first use,
 * key and click send events straight to a widget, and settle runs the event loop so that queued
 * repaints are drawn. Timings gather by figure name in one map, which the goal table reads after
 * the runs.
 */
#include "harness.h"

#include "CalcForm.h"
#include "FormDriver.h"
#include "kernels.h"
#include "list/MemoryReserve.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMouseEvent>
#include <QRadioButton>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace bench {

namespace {
CalcForm *theForm = nullptr;
std::map<std::string, std::vector<double>> theSamples;

const char *const inputBoxes[] = {"textBarrelLength",   "textBoreSize",    "textThreadLength", "textCylLength",
                                  "textTaperLength",    "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
                                  "textNumFlutes",      "textFluteWidth",  "textFluteDepth",   "textFluteLength"};
// Holds each box's text from before setInputBoxes first changed it. Later calls don't overwrite an
// entry, so restoreInputBoxes goes back to the first texts however often the boxes were refilled.
std::map<std::string, QString> templateTexts;
} // namespace

// An unknown figure gets an empty list. References into a std::map survive later insertions, so a
// caller may hold one while other figures are added.
std::vector<double> &samples(const std::string &figure) { return theSamples[figure]; }

const std::map<std::string, std::vector<double>> &allSamples() { return theSamples; }

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted only in hblkhd, so the arena figure
    // alone would miss them.
    return info.uordblks + info.hblkhd;
}

std::size_t residentBytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    // The second field counts pages, not bytes: 25600 pages of 4096 bytes give 104857600.
    return read ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

void holdListReserve()
{
    if (!wmemory::holdReserve())
        qFatal("bench: the list's memory reserve could not be taken");
}

void setInputBoxes(const QString &text)
{
    for (const char *name : inputBoxes) {
        auto *edit = child<QLineEdit>(name);
        if (!templateTexts.count(name))
            templateTexts[name] = edit->text();
        // With signals blocked, setText doesn't announce the change, so handlers connected to the
        // edit's signals can't rewrite other boxes during the loop.
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
    settle();
}

void restoreInputBoxes()
{
    for (const auto &[name, text] : templateTexts) {
        auto *edit = child<QLineEdit>(name.c_str());
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
    settle();
}

CalcForm &form()
{
    if (!theForm) {
        theForm = new CalcForm;
        if (!theForm->Create(nullptr))
            qFatal("bench: the form could not be created");
        settle();
    }
    return *theForm;
}

QWidget *window() { return form().GetWidget(); }

void destroyForm()
{
    delete theForm;
    theForm = nullptr;
    settle();
}

void key(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

void click(QWidget *widget)
{
    // Where the tests click, sent straight to the widget as the toolkit
    // delivers a click, so that nothing of the test library is timed.
    const QPointF at = clickPoint(widget);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The buttons argument is the state after the event, hence the left button at the press and
    // none at the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void settle()
{
    // Returns as soon as a pass finds nothing to do; a layout posts the
    // repaint it needs, so one pass is not always enough.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

bool pageKey(QAbstractScrollArea *view, bool down, std::vector<double> &times)
{
    const int before = view->verticalScrollBar()->value();
    const double start = now();
    key(view, down ? Qt::Key_PageDown : Qt::Key_PageUp);
    settle();
    // The time is kept even when the view was already at its end and the result is false.
    times.push_back(now() - start);
    return view->verticalScrollBar()->value() != before;
}

calc::RowTexts sampleTexts()
{
    // In slot order.
    return {"27.0", "1.0", "5.0", "19.0", "6", "1.00", "1.20", ".825", "18.0", ".219", ".125", "0.001924"};
}

std::string sampleRow() { return calc::resultRow(5.1806, false, sampleTexts()).str(); }

void fillTable(int rows)
{
    CalcForm &f = form();
    // Going from 1000 rows to 5000 appends 4000; going from 1000 to 10 clears the list and adds
    // 10.
    if (f.BarrelList->GetCount() > rows)
        f.BarrelList->Clear();
    const WString row(sampleRow());
    for (int i = f.BarrelList->GetCount(); i < rows; ++i)
        f.BarrelList->AddString(row);
    settle();
}

} // namespace bench
