// A long random session at the real form, as a user would have it: typing,
// pasting, deleting and undoing in every box, texts long and odd, clicks
// and key presses on every button, Clear Table, and Print Page with its
// dialog cancelled. After every action the form must still be whole and
// consistent: one row per computation since the last Clear Table, each row
// marked as plain or fluted and made of the boxes' texts, the result boxes
// in their formats, change handlers nested no deeper than their chains go.
// At the end the window is closed and every control is gone. The same
// session also runs inside the program's own start and message loop, ended
// by the close box.
//
// The session follows a seed, printed first. A failure names the seed, the
// action and the actions before it; BWC_SESSION_SEED=<seed> runs that seed
// alone (BWC_SESSION_ACTIONS sets the number of actions).
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "EventSpy.h"
#include "FormDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The deepest chain the handlers build is five changes deep: a write into
// the cylinder length runs its handler, which writes the taper length, whose
// handler writes the barrel length, whose handler limits the flute length,
// whose handler clamps its own box once more. A little deeper is still a
// chain; one that keeps growing is re-entry without end.
constexpr int deepestNesting = 8;
// Changes one outermost change may set off, nested ones included.
constexpr int longestChain = 32;
// Far past the bound: re-entry that will not end by itself, stopped here
// before it overflows the stack, so that the action can still be named.
constexpr int runawayNesting = 64;

// Counts how deep ChangeEvents are nested. enter runs before the form's own
// handler of the box and leave after it, so the count between them is the
// depth of the handler running.
struct Nesting {
    int depth = 0;
    int deepest = 0;
    int chain = 0;
    int longest = 0;
    std::string action; // the action at hand, for a runaway's report

    void enter()
    {
        if (depth == 0)
            chain = 0;
        ++chain;
        longest = std::max(longest, chain);
        deepest = std::max(deepest, ++depth);
        if (depth > runawayNesting)
            qFatal("change handlers nested %d deep, without end, in %s", depth, action.c_str());
    }
    void leave() { --depth; }
};

// Ends the process, with the action that did not return, when an action
// runs for minutes: a hang then still names its seed and step.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void starting(std::string what)
    {
        const std::lock_guard lock(m_mutex);
        m_what = std::move(what);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        m_busy = true;
        m_wake.notify_one();
    }
    void finished()
    {
        const std::lock_guard lock(m_mutex);
        m_busy = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_busy && std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "FAIL: this action never returned: %s\n", m_what.c_str());
                std::fflush(stderr);
                std::abort();
            }
            if (m_busy)
                m_wake.wait_until(lock, m_deadline);
            else
                m_wake.wait(lock);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_what;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

QString qs(const WString &text) { return QString::fromStdString(text.str()); }

// A text for the log: control characters escaped, long ones cut.
QString shown(const QString &text)
{
    QString out;
    for (const QChar ch : text.left(40)) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(unsigned(ch.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return text.size() > 40 ? out + QStringLiteral("...") : out;
}

// printf's "%<width>.<decimals>f" between fixed texts, with "inf", "-inf"
// and "nan" for the values that are no finite number.
bool hasFormat(const QString &text, const QString &before, int width, int decimals, const QString &after)
{
    if (text.size() < before.size() + after.size() || !text.startsWith(before) || !text.endsWith(after))
        return false;
    const QString number = text.mid(before.size(), text.size() - before.size() - after.size());
    const QRegularExpression fixed(QStringLiteral("^ *(-?[0-9]+\\.[0-9]{%1}|-?inf|nan)$").arg(decimals));
    if (!fixed.match(number).hasMatch())
        return false;
    return number.size() >= width && (number.size() == width || !number.startsWith(QLatin1Char(' ')));
}

struct ResultBox {
    WTextBox *CalcForm::*box;
    const char *before;
    int width;
    int decimals;
    const char *after;
};

enum class Owner { Nobody, Program, User };

class Session {
public:
    Session(CalcForm &form, std::uint64_t seed) : m_form(form), m_random(seed), m_seed(seed)
    {
        for (WWindow *control : form.Controls()) {
            if (auto *box = dynamic_cast<WTextBox *>(control))
                m_boxes.push_back(box);
            else if (auto *button = dynamic_cast<WButtonBase *>(control))
                m_buttons.push_back(button);
        }
        // The spies on entry go before the form's own handlers, those on
        // exit after.
        form.ConnectControlHandlers(false);
        for (WTextBox *box : m_boxes)
            m_boxEntries.emplace_back(box->ChangeEvent, [this](WEventData *) { m_nesting.enter(); });
        form.ConnectControlHandlers(true);
        for (WTextBox *box : m_boxes)
            m_boxExits.emplace_back(box->ChangeEvent, [this](WEventData *) { m_nesting.leave(); });
        for (WButtonBase *button : m_buttons)
            m_clicks.emplace_back(button->ClickEvent);
        m_owners.fill(Owner::Nobody);
    }

    ~Session()
    {
        // The spies go with the session; the boxes may go before it.
        if (m_form.IsWindow())
            return;
        for (auto *spies : {&m_boxEntries, &m_boxExits, &m_clicks}) {
            for (EventSpy &spy : *spies)
                spy.forget();
        }
    }

    // Runs `count` actions; the first failed check ends the session with
    // its description.
    QString run(int count, Watchdog &watchdog)
    {
        for (m_step = 0; m_step < count; ++m_step) {
            const std::vector<int> before = changeCounts();
            m_nesting.deepest = 0;
            m_nesting.longest = 0;
            m_editedBox = nullptr;
            m_computed = false;
            m_fault.clear();

            const QString action = chooseAndDescribe();
            remember(action);
            m_nesting.action = QStringLiteral("seed %1, action %2: %3").arg(m_seed).arg(m_step).arg(action).toStdString();
            watchdog.starting(m_nesting.action);
            perform();
            watchdog.finished();
            ++m_done[std::size_t(m_kind)];
            if (m_editedBox && changeCounts() != before)
                ++m_changed[std::size_t(m_kind)];
            if (m_computed)
                ++m_computations;

            if (m_fault.isEmpty())
                check(before);
            if (!m_fault.isEmpty())
                return QStringLiteral("seed %1, action %2 of %3: %4\nthe last actions:\n%5")
                    .arg(m_seed)
                    .arg(m_step)
                    .arg(count)
                    .arg(m_fault, m_history.join(QLatin1Char('\n')));
        }
        return {};
    }

    // What the session did, for the log: actions of each kind, and how many
    // of the edits changed their box's text.
    QString summary() const
    {
        const auto edits = [this](Kind kind) {
            return QStringLiteral("%1 (%2 changing the text)").arg(m_done[std::size_t(kind)]).arg(m_changed[std::size_t(kind)]);
        };
        return QStringLiteral("typing %1, pasting %2, deleting %3, undoing %4, %5 clicks, %6 key presses, "
                              "%7 prints; %8 computations; handlers nested at most %9 deep; at most %10 rows")
            .arg(edits(Kind::Type), edits(Kind::Paste), edits(Kind::Delete), edits(Kind::Undo))
            .arg(m_done[std::size_t(Kind::Click)])
            .arg(m_done[std::size_t(Kind::Press)])
            .arg(m_done[std::size_t(Kind::Print)])
            .arg(m_computations)
            .arg(m_deepestSeen)
            .arg(m_rowsSeen);
    }

private:
    enum class Kind { Type, Paste, Delete, Undo, Click, Press, Print };

    std::uint64_t below(std::uint64_t n) { return m_random() % n; }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }
    template <class T, std::size_t N>
    const T &pick(const std::array<T, N> &from)
    {
        return from[below(N)];
    }

    QLineEdit *edit(std::size_t box) const { return static_cast<QLineEdit *>(m_boxes[box]->GetWidget()); }
    QAbstractButton *button(std::size_t index) const
    {
        return static_cast<QAbstractButton *>(m_buttons[index]->GetWidget());
    }
    bool isPrint(std::size_t index) const { return m_buttons[index] == m_form.buttonPrint; }

    // Short texts a user types, one key per character.
    QString typedText()
    {
        static const std::array<const char *, 24> pieces = {
            "27.0", "5", ".308", "0", "-", "+", ".", "e", "E", "1e400", "-1e400", "1e-400", "nan", "inf",
            "0x1p3", ",", " ", "19.0 in", "99999", "3.25", "\t", "-0", "4.9e-324", "abc"};
        QString text;
        for (std::uint64_t n = 1 + below(3); n > 0; --n)
            text += QLatin1String(pick(pieces));
        return text;
    }

    // Texts a user pastes: anything, up to a few thousand characters.
    QString pastedText()
    {
        static const std::array<const char16_t *, 14> odd = {
            u"½", u"٣.٥", u"２７", u"🙂", u"e\u0301", u"\u202e27.0", u"\u0001\u0002", u"\u007f", u"\u00a0" "5",
            u"\u2028", u"1\r\n2", u"\ufffd", u"ß", u"\u2212" "3"};
        switch (below(7)) {
        case 0:
            return QString(int(1 + below(3000)), QChar(u'0' + char16_t(below(10))));
        case 1:
            return QStringLiteral("1") + QString(int(300 + below(100)), u'0');
        case 2:
            return QStringLiteral("0.") + QString(int(300 + below(100)), u'0') + QStringLiteral("1");
        case 3:
            return QString::fromUtf16(pick(odd)) + typedText();
        case 4:
            return QString(QChar(0)) + typedText();
        default:
            return typedText();
        }
    }

    QString chooseAndDescribe()
    {
        const std::uint64_t roll = below(100);
        m_kind = roll < 28 ? Kind::Type
                 : roll < 38 ? Kind::Paste
                 : roll < 50 ? Kind::Delete
                 : roll < 54 ? Kind::Undo
                 : roll < 89 ? Kind::Click
                 : roll < 99 ? Kind::Press
                             : Kind::Print;
        m_box = below(m_boxes.size());
        m_button = below(m_buttons.size());
        if ((m_kind == Kind::Click || m_kind == Kind::Press) && isPrint(m_button))
            m_button = (m_button + 1) % m_buttons.size();
        m_selectFirst = chance(40);
        m_cursorKey = pick(std::array<Qt::Key, 5>{Qt::Key_unknown, Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right});
        const QString boxName = QString::fromStdString(m_boxes[m_box]->GetName());
        switch (m_kind) {
        case Kind::Type:
            m_text = typedText();
            return QStringLiteral("type \"%1\" into %2%3").arg(shown(m_text), boxName, m_selectFirst ? " over all" : "");
        case Kind::Paste:
            m_text = pastedText();
            return QStringLiteral("paste %1 characters \"%2\" into %3%4")
                .arg(m_text.size())
                .arg(shown(m_text), boxName, m_selectFirst ? " over all" : "");
        case Kind::Delete:
            m_deleteKey = pick(std::array<Qt::Key, 3>{Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_X});
            m_repeat = int(1 + below(6));
            return QStringLiteral("%1 x%2 in %3%4")
                .arg(m_deleteKey == Qt::Key_X ? "cut" : m_deleteKey == Qt::Key_Delete ? "delete" : "backspace")
                .arg(m_repeat)
                .arg(boxName, m_selectFirst ? " over all" : "");
        case Kind::Undo:
            return QStringLiteral("%1 in %2").arg(m_selectFirst ? "redo" : "undo", boxName);
        case Kind::Click:
        case Kind::Press:
            return QStringLiteral("%1 %2")
                .arg(m_kind == Kind::Click ? "click" : "space bar on")
                .arg(QString::fromStdString(m_buttons[m_button]->GetName()));
        case Kind::Print:
            return QStringLiteral("Print Page, cancelled");
        }
        return {};
    }

    void prepareEdit()
    {
        QLineEdit *e = edit(m_box);
        e->setFocus();
        if (m_selectFirst)
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        else if (m_cursorKey != Qt::Key_unknown)
            QTest::keyClick(e, m_cursorKey);
        m_editedBox = m_boxes[m_box];
    }

    void perform()
    {
        switch (m_kind) {
        case Kind::Type: {
            prepareEdit();
            QTest::keyClicks(edit(m_box), m_text);
            break;
        }
        case Kind::Paste:
            QGuiApplication::clipboard()->setText(m_text);
            prepareEdit();
            QTest::keyClick(edit(m_box), Qt::Key_V, Qt::ControlModifier);
            break;
        case Kind::Delete:
            prepareEdit();
            for (int i = 0; i < m_repeat; ++i)
                QTest::keyClick(edit(m_box), m_deleteKey,
                                m_deleteKey == Qt::Key_X ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case Kind::Undo:
            prepareEdit();
            QTest::keyClick(edit(m_box), Qt::Key_Z,
                            m_selectFirst ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            break;
        case Kind::Click:
        case Kind::Press:
            pressButton();
            break;
        case Kind::Print:
            cancelPrint();
            break;
        }
    }

    void pressButton()
    {
        QAbstractButton *b = button(m_button);
        const int clicksBefore = m_clicks[m_button].count();
        if (m_kind == Kind::Press) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        } else {
            clickOn(b);
        }
        if (m_clicks[m_button].count() != clicksBefore + 1) {
            m_fault = QStringLiteral("the press raised %1 click events, not one")
                          .arg(m_clicks[m_button].count() - clicksBefore);
            return;
        }
        WButtonBase *w = m_buttons[m_button];
        if (w == m_form.clearTable) {
            m_expectedRows = 0;
        } else if (w == m_form.FlutingOnCheckBox) {
            m_fluted = !m_fluted;
            m_computed = true;
        } else if (w == m_form.ComputeBarrelWeight || dynamic_cast<WOptionButton *>(w)) {
            if (auto *option = dynamic_cast<WOptionButton *>(w))
                m_option = option;
            m_computed = true;
        }
        if (m_computed)
            ++m_expectedRows;
    }

    // Print Page with its dialog cancelled from inside the dialog's own
    // loop. Any other modal window, or no dialog at all, is a fault; a modal
    // that will not go is closed so that the session goes on to report it.
    void cancelPrint()
    {
#ifdef Q_OS_WIN
        // The Windows print dialog is the system's own, which cannot be
        // answered from here: the session goes on without it.
        return;
#endif
        const std::vector<std::string> before = texts();
        PrintDialogAnswer answer(rejectDialog);
        clickOn(button(printIndex()));
        if (!m_fault.isEmpty())
            return;
        if (!answer.fault().isEmpty())
            m_fault = answer.fault();
        else if (!answer.answered())
            m_fault = QStringLiteral("Print Page showed no print dialog");
        else if (texts() != before)
            m_fault = QStringLiteral("a cancelled Print Page changed a box");
    }

    std::size_t printIndex() const
    {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            if (isPrint(i))
                return i;
        return 0;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (WTextBox *box : m_boxes)
            out.push_back(box->GetText().str());
        return out;
    }

    std::vector<int> changeCounts() const
    {
        std::vector<int> out;
        for (const EventSpy &entry : m_boxEntries)
            out.push_back(entry.count());
        return out;
    }

    void remember(const QString &action)
    {
        m_history.append(QStringLiteral("  %1: %2").arg(m_step).arg(action));
        if (m_history.size() > 12)
            m_history.removeFirst();
    }

    void fault(const QString &what)
    {
        if (m_fault.isEmpty())
            m_fault = what;
    }

    void check(const std::vector<int> &changesBefore)
    {
        if (!m_form.IsWindow())
            return fault(QStringLiteral("the window is gone"));
        if (QWidget *modal = QApplication::activeModalWidget())
            return fault(QStringLiteral("a modal window stayed open: %1").arg(modal->windowTitle()));
        if (m_nesting.depth != 0)
            return fault(QStringLiteral("a change handler did not return (depth %1)").arg(m_nesting.depth));
        if (m_nesting.deepest > deepestNesting)
            return fault(QStringLiteral("change handlers nested %1 deep").arg(m_nesting.deepest));
        if (m_nesting.longest > longestChain)
            return fault(QStringLiteral("one change set off %1 changes").arg(m_nesting.longest));
        m_deepestSeen = std::max(m_deepestSeen, m_nesting.deepest);

        if (m_form.FlutingOnCheckBox->IsChecked() != m_fluted)
            return fault(QStringLiteral("Flute on is %1").arg(m_fluted ? "off" : "on"));
        for (WButtonBase *b : m_buttons)
            if (auto *option = dynamic_cast<WOptionButton *>(b); option && option->IsChecked() != (option == m_option))
                return fault(QStringLiteral("option %1 is %2").arg(QString::fromStdString(option->GetName()),
                                                                      option->IsChecked() ? "on" : "off"));

        const int rows = m_form.BarrelList->GetCount();
        if (rows != m_expectedRows)
            return fault(QStringLiteral("%1 rows after %2 computations since the last Clear Table")
                             .arg(rows)
                             .arg(m_expectedRows));
        m_rowsSeen = std::max(m_rowsSeen, rows);
        if (m_computed)
            checkNewRow();

        const std::array<ResultBox, 3> results = {{
            {&CalcForm::BarrelWeightText, "", 5, 2, " lbs."},
            {&CalcForm::FluteWeightText, " ", 5, 2, " lbs."},
            {&CalcForm::stiffnessText, " ", 6, 6, " in"},
        }};
        for (std::size_t r = 0; r < results.size(); ++r) {
            WTextBox *box = m_form.*results[r].box;
            const std::size_t index = std::size_t(std::find(m_boxes.begin(), m_boxes.end(), box) - m_boxes.begin());
            if (m_boxEntries[index].count() != changesBefore[index])
                m_owners[r] = box == m_editedBox ? Owner::User : Owner::Program;
            const QString text = qs(box->GetText());
            if (m_owners[r] == Owner::Nobody && !text.isEmpty())
                return fault(QStringLiteral("%1 shows \"%2\" though nothing was written there")
                                 .arg(QString::fromStdString(box->GetName()), shown(text)));
            if (m_owners[r] == Owner::Program
                && !hasFormat(text, QLatin1String(results[r].before), results[r].width, results[r].decimals,
                              QLatin1String(results[r].after)))
                return fault(QStringLiteral("%1 shows \"%2\"").arg(QString::fromStdString(box->GetName()), shown(text)));
        }
    }

    // The last row as this action's computation left it: its mark, the
    // weight as the weight box shows it, the box texts in their order and
    // the deflection as the stiffness box shows it. Right after a
    // computation the boxes still hold what it read.
    void checkNewRow()
    {
        const QString row = qs(m_form.BarrelList->GetString(m_form.BarrelList->GetCount() - 1));
        const QString mark = m_fluted ? QStringLiteral("..*...") : QStringLiteral("......");
        if (!row.startsWith(mark))
            return fault(QStringLiteral("the new row starts \"%1\", with Flute on %2")
                             .arg(row.left(6), m_fluted ? "on" : "off"));
        const QString head = mark + QStringLiteral("Weight  = ") + qs(m_form.BarrelWeightText->GetText()) + "........";
        if (!row.startsWith(head))
            return fault(QStringLiteral("the new row \"%1\" does not start with the mark and the weight box's \"%2\"")
                             .arg(shown(row), shown(qs(m_form.BarrelWeightText->GetText()))));
        std::vector<WTextBox *> inRow = {m_form.textBarrelLength, m_form.textThreadLength, m_form.textCylLength,
                                         m_form.textTaperLength};
        if (m_fluted)
            inRow.push_back(m_form.textNumFlutes);
        for (WTextBox *box : {m_form.textThreadDiameter, m_form.textCylDiameter, m_form.textMuzDiameter,
                              m_form.textFluteLength, m_form.textFluteWidth, m_form.textFluteDepth})
            inRow.push_back(box);
        qsizetype at = head.size();
        for (WTextBox *box : inRow) {
            const QString text = qs(box->GetText());
            const qsizetype found = row.indexOf(text, at);
            if (found < 0)
                return fault(QStringLiteral("the new row lacks %1's \"%2\" after column %3")
                                 .arg(QString::fromStdString(box->GetName()), shown(text))
                                 .arg(at));
            at = found + text.size();
        }
        QString stiffness = qs(m_form.stiffnessText->GetText());
        stiffness = stiffness.mid(1, stiffness.size() - 4);
        if (!row.endsWith(QStringLiteral("    ") + stiffness))
            return fault(QStringLiteral("the new row does not end with the stiffness box's \"%1\"").arg(stiffness));
    }

    CalcForm &m_form;
    std::mt19937_64 m_random;
    std::uint64_t m_seed;
    std::vector<WTextBox *> m_boxes;
    std::vector<WButtonBase *> m_buttons;
    // Per box, in the order of m_boxes: one spy before the form's handler,
    // one after it; per button, one spy on its clicks.
    std::deque<EventSpy> m_boxEntries;
    std::deque<EventSpy> m_boxExits;
    std::deque<EventSpy> m_clicks;
    Nesting m_nesting;

    // What the user has done, as the checks expect it.
    int m_expectedRows = 0;
    bool m_fluted = false;
    WOptionButton *m_option = nullptr;
    std::array<Owner, 3> m_owners{};

    // The action at hand.
    int m_step = 0;
    Kind m_kind = Kind::Type;
    std::size_t m_box = 0;
    std::size_t m_button = 0;
    bool m_selectFirst = false;
    Qt::Key m_cursorKey = Qt::Key_unknown;
    Qt::Key m_deleteKey = Qt::Key_Backspace;
    int m_repeat = 1;
    QString m_text;
    WTextBox *m_editedBox = nullptr;
    bool m_computed = false;
    QString m_fault;
    QStringList m_history;

    std::array<int, 7> m_done{};
    std::array<int, 7> m_changed{};
    int m_computations = 0;
    int m_deepestSeen = 0;
    int m_rowsSeen = 0;
};

// A number from the environment, or `fallback` when it is not set.
std::uint64_t fromEnvironment(const char *name, std::uint64_t fallback)
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    const std::uint64_t number = value.toULongLong(&ok);
    if (!ok)
        qFatal("%s is not a number: %s", name, value.constData());
    return number;
}

void addSeedRows(int actions, std::array<quint64, 2> fixedSeeds)
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("actions");
    actions = int(fromEnvironment("BWC_SESSION_ACTIONS", std::uint64_t(actions)));
    if (qEnvironmentVariableIsSet("BWC_SESSION_SEED")) {
        QTest::newRow("seed from BWC_SESSION_SEED") << quint64(fromEnvironment("BWC_SESSION_SEED", 0)) << actions;
        return;
    }
    for (const quint64 seed : fixedSeeds)
        QTest::newRow(qPrintable(QStringLiteral("fixed seed %1").arg(seed))) << seed << actions;
    // A new seed each run, so that runs together cover more than the fixed
    // ones do; it is printed, and BWC_SESSION_SEED repeats it.
    QTest::newRow("fresh seed") << quint64(std::random_device()()) << actions;
}

void announce(quint64 seed, int actions)
{
    qInfo("seed %llu, %d actions (BWC_SESSION_SEED=%llu repeats them)", static_cast<unsigned long long>(seed),
          actions, static_cast<unsigned long long>(seed));
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void session_data();
    void session();
    void wholeRunOfTheProgram_data();
    void wholeRunOfTheProgram();
};

void TestSession::session_data() { addSeedRows(1500, {1, 2}); }

void TestSession::session()
{
    QFETCH(quint64, seed);
    QFETCH(int, actions);
    announce(seed, actions);

    // Deleted on every way out, so that a failed check leaves no leak
    // behind to confuse the leak checker's report.
    auto form = std::make_unique<CalcForm>();
    QVERIFY(form->Create(nullptr));
    QVERIFY(form.get() != mainForm);
    std::vector<QPointer<QWidget>> widgets;
    for (WWindow *control : form->Controls())
        widgets.emplace_back(control->GetWidget());
    QPointer<QWidget> window = form->GetWidget();

    QString failure;
    {
        Watchdog watchdog;
        Session session(*form, seed);
        failure = session.run(actions, watchdog);
        qInfo("%s", qPrintable(session.summary()));
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Closing the window deletes every control once; the widgets go when
    // the window does, the form object stays until deleted.
    window->close();
    QVERIFY(!form->IsWindow());
    QVERIFY(allMembersNull(*form));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QVERIFY(std::all_of(widgets.begin(), widgets.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }));
    form.reset(); // deletes no control a second time
}

void TestSession::wholeRunOfTheProgram_data() { addSeedRows(300, {3, 4}); }

// The program's own start, a session inside its message loop, and the
// close box, which ends the loop with 0 and leaves nothing behind.
void TestSession::wholeRunOfTheProgram()
{
    QFETCH(quint64, seed);
    QFETCH(int, actions);
    announce(seed, actions);
    // Each start as the first on a fresh home: no table kept by the last.
    QTemporaryDir dataHome;
    QVERIFY(dataHome.isValid());
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHomeBefore); });
    QString failure = QStringLiteral("the message loop never ran the session");
    QObject context; // cancels the timer if the loop never runs
    QTimer::singleShot(0, &context, [&] {
        if (!mainForm || !mainForm->IsWindow()) {
            failure = QStringLiteral("the loop runs without a main form");
            WExeApplication::Quit(1);
            return;
        }
        {
            Watchdog watchdog;
            Session session(*mainForm, seed);
            failure = session.run(actions, watchdog);
            qInfo("%s", qPrintable(session.summary()));
        }
        mainForm->GetWidget()->close();
    });
    int argc = 1;
    char name[] = "tst_session";
    char *argv[] = {name, nullptr};
    const int code = theApplication.Run(argc, argv);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(code, 0);
    QVERIFY(mainForm == nullptr);
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
