// What the tests and benchmarks do to the calculator form as a user or an
// observer would, written once: reading its members, finding its controls
// by name, clicking them, typing into them (FormFixture for a test class
// that drives a form of its own).
#pragma once

#include "CalcForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Where a user clicks a control: a check box or option button on its
// indicator (the only part sure to take the click in every style), anything
// else in its middle.
inline QPoint clickPoint(const QWidget *widget)
{
    const bool radio = qobject_cast<const QRadioButton *>(widget) != nullptr;
    if (!radio && !qobject_cast<const QCheckBox *>(widget))
        return widget->rect().center();
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, widget)
        .center();
}

// The form's window on screen and in front, as the user works with it (some
// styles draw a window in the background in other colours).
[[nodiscard]] inline bool showInFront(CalcForm &form)
{
    QWidget *window = form.GetWidget();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline void clickOn(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, clickPoint(widget)); }

// The control of `form` named `name` (its objectName), or null.
inline QWidget *controlOf(CalcForm &form, const QString &name)
{
    return form.GetWidget() ? form.GetWidget()->findChild<QWidget *>(name) : nullptr;
}

// The text box of `form` named `name`, or null.
inline QLineEdit *boxOf(CalcForm &form, const QString &name) { return qobject_cast<QLineEdit *>(controlOf(form, name)); }

// The button, check box or option button of `form` named `name`, or null.
inline QAbstractButton *buttonOf(CalcForm &form, const QString &name)
{
    return qobject_cast<QAbstractButton *>(controlOf(form, name));
}

// Clicks the control named `name` where a user would; false when there is
// none.
[[nodiscard]] inline bool click(CalcForm &form, const QString &name)
{
    QWidget *control = controlOf(form, name);
    if (control)
        clickOn(control);
    return control != nullptr;
}

// Types `text` over the whole text of the box named `name`, key by key, as
// a user selecting all and typing would; false when there is no such box.
[[nodiscard]] inline bool typeOver(CalcForm &form, const QString &name, const QString &text)
{
    QLineEdit *edit = boxOf(form, name);
    if (!edit)
        return false;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    return true;
}

// The base of a test class that drives one form of its own: its controls
// by name, clicked, typed into and read as the window shows them. The class
// says which form that is; a missing control fails the test.
class FormFixture {
public:
    virtual ~FormFixture() = default;

protected:
    virtual CalcForm &drivenForm() const = 0;

    QWidget *window() const { return drivenForm().GetWidget(); }
    QWidget *control(const QString &name) const { return controlOf(drivenForm(), name); }
    QLineEdit *box(const QString &name) const { return boxOf(drivenForm(), name); }
    void click(const QString &name) const { QVERIFY2(::click(drivenForm(), name), qPrintable(name)); }
    void type(const QString &name, const QString &text) const
    {
        QVERIFY2(typeOver(drivenForm(), name, text), qPrintable(name));
    }
    // The text the named box shows.
    QString read(const QString &name) const
    {
        const QLineEdit *edit = box(name);
        return edit ? edit->text() : QString();
    }
};

// True when none of the form's objects exists: before creation, after
// destruction, after a refused creation.
inline bool allMembersNull(CalcForm_Base &form)
{
    const std::vector<WWindow *> controls = form.Controls();
    return form.printDialog == nullptr &&
           std::all_of(controls.begin(), controls.end(), [](const WWindow *c) { return c == nullptr; });
}

// Reads and acknowledges every message box that comes up while it lives,
// from inside the box's own event loop, and keeps their texts in order.
class MessageReader {
public:
    MessageReader()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                read(*box);
        });
        m_timer.start();
    }
    const QStringList &texts() const { return m_texts; }
    // Called with each box as it is read, before it is acknowledged.
    void onRead(std::function<void(QMessageBox &)> seen) { m_seen = std::move(seen); }
    void read(QMessageBox &box)
    {
        if (m_seen)
            m_seen(box);
        m_texts << box.text();
        // A question `seen` answered itself stays answered.
        if (box.isVisible())
            box.accept();
    }

private:
    std::function<void(QMessageBox &)> m_seen;
    QTimer m_timer;
    QStringList m_texts;
};

// How long the calling thread has been ready to run but kept waiting for a
// processor, in ns; 0 where the system does not say.
inline qint64 runQueueWaitNs()
{
#ifdef __linux__
    std::FILE *stat = std::fopen("/proc/thread-self/schedstat", "r");
    if (!stat)
        return 0;
    unsigned long long running = 0, waiting = 0;
    const bool read = std::fscanf(stat, "%llu %llu", &running, &waiting) == 2;
    std::fclose(stat);
    return read ? static_cast<qint64>(waiting) : 0;
#else
    return 0;
#endif
}

// The event loop's heartbeat while this lives: the longest time it went
// without turning, up to now. A window frozen that long could not have
// answered. Only the thread's own time counts, running or waiting on
// something: a loaded machine may keep it off every processor for a while,
// which says nothing of the program. Read on the thread that made it.
class LoopGaps {
public:
    LoopGaps() : m_waitedBefore(runQueueWaitNs())
    {
        m_beat.setInterval(1);
        QObject::connect(&m_beat, &QTimer::timeout, &m_beat, [this] {
            const qint64 at = ownTimeNs();
            m_longest = std::max(m_longest, at - m_last);
            m_last = at;
        });
        m_clock.start();
        m_beat.start();
    }
    qint64 longestMs() const { return std::max(m_longest, ownTimeNs() - m_last) / 1000000; }

private:
    qint64 ownTimeNs() const { return m_clock.nsecsElapsed() - (runQueueWaitNs() - m_waitedBefore); }

    QTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_waitedBefore;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Presses Cancel on the progress of a print as soon as it shows, as a user
// who changed their mind would.
class ProgressCanceller {
public:
    ProgressCanceller()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (m_pressed || !progress || !progress->isVisible())
                return;
            if (auto *cancel = progress->findChild<QPushButton *>()) {
                m_pressed = true;
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};

// The print dialog, when `modal` is one: the layer's own on Linux, found by
// its object name, whose fields the tests fill in by theirs (see
// platform/print/PrintChooser.h); the system's own on Windows.
inline QDialog *asPrintDialog(QWidget *modal)
{
    if (auto *system = qobject_cast<QPrintDialog *>(modal))
        return system;
    auto *dialog = qobject_cast<QDialog *>(modal);
    return dialog && dialog->objectName() == QLatin1String("printDialog") ? dialog : nullptr;
}

// Answers the print dialog the next Print Page opens, from inside the
// dialog's own event loop. The progress of a long print is left alone; a
// message box is read into `messages` when one is given; anything else that
// comes up modally, or a dialog that stays open after its answer, is closed
// and reported, so a fault ends the test instead of hanging it.
class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(std::function<void(QDialog &)> answer, MessageReader *messages = nullptr)
        : m_answer(std::move(answer)), m_messages(messages)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    bool answered() const { return m_answered; }
    const QString &fault() const { return m_fault; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QProgressDialog *>(modal)) {
            if (!m_answered && m_deadline.hasExpired()) {
                m_fault = QStringLiteral("no print dialog came up");
                m_timer.stop();
            }
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && m_messages) {
            m_messages->read(*box);
            return;
        }
        QDialog *dialog = asPrintDialog(modal);
        if (dialog && !m_answered) {
            m_answered = true;
            m_answer(*dialog);
            return;
        }
        if (m_fault.isEmpty())
            m_fault = dialog ? QStringLiteral("the print dialog stayed open after its answer")
                             : QStringLiteral("unexpected modal %1: %2")
                                   .arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle());
        if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
        else
            modal->close();
    }

    std::function<void(QDialog &)> m_answer;
    MessageReader *m_messages;
    QTimer m_timer;
    // Only a safeguard against a nested event loop with nothing to answer;
    // no result depends on it.
    QDeadlineTimer m_deadline{10000};
    bool m_answered = false;
    QString m_fault;
};

// An answer to the print dialog through its printer list ("printers") and
// its file name field ("filename"); a dialog without them is cancelled
// rather than answered blindly, which the test then finds in what it reads.
inline std::function<void(QDialog &)> throughPrinterAndFile(
    std::function<void(QDialog &, QComboBox &printers, QLineEdit &file)> answer)
{
    return [answer = std::move(answer)](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !file)
            return dialog.reject();
        answer(dialog, *printers, *file);
    };
}

inline void acceptDialog(QDialog &dialog) { dialog.accept(); }
inline void rejectDialog(QDialog &dialog) { dialog.reject(); }

// Clicks Print Page and answers its dialog; false (with the reason logged)
// when the dialog did not come up or did not close as answered. Without
// `messages`, a message box is a fault (a print that works says nothing).
[[nodiscard]] inline bool printPage(CalcForm &form, std::function<void(QDialog &)> answer,
                                    MessageReader *messages = nullptr)
{
    auto *button = form.GetWidget() ? form.GetWidget()->findChild<QPushButton *>(QStringLiteral("buttonPrint"))
                                    : nullptr;
    if (!button) {
        qWarning("no Print Page button");
        return false;
    }
    PrintDialogAnswer driver(std::move(answer), messages);
    QTest::mouseClick(button, Qt::LeftButton);
    if (!driver.fault().isEmpty() || !driver.answered()) {
        qWarning("%s", qPrintable(driver.fault().isEmpty() ? QStringLiteral("no print dialog came up") : driver.fault()));
        return false;
    }
    return true;
}

// Everything the user can set or see on the form, and every member: what an
// action that must change nothing is compared against.
struct FormSnapshot {
    std::vector<std::string> rows;
    std::vector<std::string> boxTexts;
    std::vector<bool> checked;
    std::vector<std::uint64_t> numbers; // bit patterns, so a NaN equals itself
    std::vector<std::string> readTexts;
    friend bool operator==(const FormSnapshot &, const FormSnapshot &) = default;

    static FormSnapshot of(CalcForm &form)
    {
        FormSnapshot state;
        for (int i = 0; i < form.BarrelList->GetCount(); ++i)
            state.rows.push_back(form.BarrelList->GetString(i).str());
        for (WWindow *control : form.Controls()) {
            if (auto *box = dynamic_cast<WTextBox *>(control))
                state.boxTexts.push_back(box->GetText().str());
            else if (auto *option = dynamic_cast<WOptionButton *>(control))
                state.checked.push_back(option->IsChecked());
            else if (auto *check = dynamic_cast<WCheckBox *>(control))
                state.checked.push_back(check->IsChecked());
        }
        for (double CalcForm::*member :
             {&CalcForm::barrelLength, &CalcForm::taperLength, &CalcForm::cylDiameter, &CalcForm::threadLength,
              &CalcForm::cylLength, &CalcForm::muzDiameter, &CalcForm::taperRate, &CalcForm::threadDiameter,
              &CalcForm::fluteLength, &CalcForm::fluteDepth, &CalcForm::fluteWidth, &CalcForm::numFlutes,
              &CalcForm::fluteWeight, &CalcForm::fluteVolume, &CalcForm::boreSize, &CalcForm::deflection})
            state.numbers.push_back(std::bit_cast<std::uint64_t>(form.*member));
        for (WString CalcForm::*member :
             {&CalcForm::barrelLengthStr, &CalcForm::cylDiameterStr, &CalcForm::threadLengthStr,
              &CalcForm::deflectionStr, &CalcForm::cylLengthStr, &CalcForm::muzDiameterStr,
              &CalcForm::fluteDepthStr, &CalcForm::numFlutesStr, &CalcForm::fluteLengthStr,
              &CalcForm::fluteWidthStr, &CalcForm::taperLengthStr, &CalcForm::boreSizeStr,
              &CalcForm::threadDiameterStr})
            state.readTexts.push_back((form.*member).str());
        return state;
    }
};
