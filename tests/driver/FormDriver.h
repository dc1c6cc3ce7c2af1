// What the tests and benchmarks do to the calculator form as a user or an
// observer would, written once: reading its members, clicking its controls.
#pragma once

#include "CalcForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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

// The longest time the event loop went without turning while this lives,
// up to the last call: a window frozen that long could not have answered.
class LoopGaps {
public:
    LoopGaps()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { turned(); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs()
    {
        turned();
        return m_longest;
    }

private:
    void turned()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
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
                m_pressedAfterMs = m_clock.elapsed();
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        m_timer.start();
        m_clock.start();
    }
    bool pressed() const { return m_pressed; }
    // How long after this object was made the progress came up.
    qint64 pressedAfterMs() const { return m_pressedAfterMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_pressed = false;
    qint64 m_pressedAfterMs = -1;
};

// Answers the print dialog the next Print Page opens, from inside the
// dialog's own event loop. The progress of a long print is left alone; a
// message box is read into `messages` when one is given; anything else that
// comes up modally, or a dialog that stays open after its answer, is closed
// and reported, so a fault ends the test instead of hanging it.
class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(std::function<void(QPrintDialog &)> answer, MessageReader *messages = nullptr)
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
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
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

    std::function<void(QPrintDialog &)> m_answer;
    MessageReader *m_messages;
    QTimer m_timer;
    // Only a safeguard against a nested event loop with nothing to answer;
    // no result depends on it.
    QDeadlineTimer m_deadline{10000};
    bool m_answered = false;
    QString m_fault;
};

inline void acceptDialog(QPrintDialog &dialog) { dialog.accept(); }
inline void rejectDialog(QPrintDialog &dialog) { dialog.reject(); }

// Clicks Print Page and answers its dialog; false (with the reason logged)
// when the dialog did not come up or did not close as answered. Without
// `messages`, a message box is a fault (a print that works says nothing).
[[nodiscard]] inline bool printPage(CalcForm &form, std::function<void(QPrintDialog &)> answer,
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
