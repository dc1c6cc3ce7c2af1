// Find Dimension for Weight as a user meets it: Ctrl+G on the form, a target
// typed into the dialog, a box chosen, the answer read off the dialog. Every
// answer is checked by the program's own Compute path: pasted into its box
// on a fresh form set up the same way, computed, and the weight read from
// the weight box. Targets come from that same path, from a dimension typed
// on another fresh form, so that each one is a weight the barrel can have.
#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// How a form is set up before the search: the boxes as they start, after
// a barrel group, or a random barrel typed over the first group.
struct Setup {
    // Read only while seed is 0 in effect: a seed clicks the first group after this one, so the
    // random rows leave group at 0.
    int group = 0;      // 1 to 5, or 0 for none
    unsigned seed = 0;  // a random barrel when not 0
};

// What the dialog showed.
struct Shown {
    QStringList choices;
    QString chosen; // the choice the dialog opened with
    QString answer, weight, note;
    QString unit; // beside the answer
    bool applyEnabled = false;
    // Filled in only when the dialog is left by "apply, then cancel"; it stays false for the other
    // ways out.
    bool stayed = false;
};

// Keeps what stands before the first space, so "6.36 lbs." gives 6.36 and the unit plays no part.
// Text that does not start with a number gives 0.
double weightIn(const QString &text) { return text.trimmed().section(' ', 0, 0).toDouble(); }

// Groups count from 1, so group 5 reads entry 4. Setup's 0 for "none" has no entry and must be
// caught before the call, as freshForm does.
const char *groupOption(int group)
{
    const char *options[] = {"maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                             "straightTaperOption", "nonstandardTaperOption"};
    return options[group - 1];
}

// The box of each choice by its label.
const char *boxOfLabel(const QString &label)
{
    if (label == QLatin1String("Taper Length"))
        return "textTaperLength";
    if (label == QLatin1String("Muzzle Diameter"))
        return "textMuzDiameter";
    if (label == QLatin1String("Cylinder Diameter"))
        return "textCylDiameter";
    if (label == QLatin1String("Flute Depth"))
        return "textFluteDepth";
    if (label == QLatin1String("Flute Length"))
        return "textFluteLength";
    // Any label not matched above ends here, so a new choice in the dialog needs a branch of its
    // own.
    return "textNumFlutes";
}

// Tells whether the answer affects the weight only with fluting on. "Flute Depth" and "Flute
// Length" match the first test, "Number of Flutes" the second.
bool isFluteLabel(const QString &label) { return label.startsWith(QLatin1String("Flute")) || label.startsWith(QLatin1String("Number")); }

} // namespace

class TestFindWeight : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerGivesTheTarget_data();
    void answerGivesTheTarget();
    void fluteCountIsWholeAndBrackets_data();
    void fluteCountIsWholeAndBrackets();
    void unreachableTellsTheRange();
    void taperOfferedOnceAGroupSetTheRate();
    void figuresFollowTheTyping();
    void applyAddsOneRowAsAPasteWould_data();
    void applyAddsOneRowAsAPasteWould();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void controlsNamedForScreenReaders();
    void fromTheBarrelMenu();
    void inMillimetresAndKilograms();
    void answerKeepsToTheSideChosen_data();
    void answerKeepsToTheSideChosen();
    void hugeCylinderAnswers_data();
    void hugeCylinderAnswers();
    void firstChoiceAndWhatApplyAlsoChanges_data();
    void firstChoiceAndWhatApplyAlsoChanges();

private:
    // Chooses the menu item that shows `text` (mnemonics and keys aside), as
    // a click on it would.
    void chooseMenuItem(const QString &text);
    CalcForm &drivenForm() const override { return *m_form; }
    void freshForm(const Setup &setup);
    // Opens the dialog with Ctrl+G, chooses `choice`, types `target` and
    // reads what it shows; `finish` is how the user leaves it: "apply",
    // "enter", "cancel", "escape", or "apply, then cancel".
    // `limit`, when given, is the side of the target chosen for the answer.
    Shown inDialog(const QString &target, const QString &choice, const QString &finish, bool fromMenu = false,
                   const QString &limit = {});
    // Pastes `text` into the box as one change.
    void paste(const char *name, const QString &text);
    // The weight the box text gives on a fresh form, by the user's path:
    // pasted, then Compute (or Flute on, for a flute box with it unchecked).
    double weightWith(const Setup &setup, const char *name, const QString &text, bool flutes);
    void computeAfterPaste(bool flutes);
    int rows() const { return m_form->BarrelList->GetCount(); }

    std::unique_ptr<CalcForm> m_form;
    std::unique_ptr<QTemporaryDir> m_config;
};

// Settings of each test's own: a choice of units made here stays here.
void TestFindWeight::init()
{
    // Qt Test runs init before each data row, so a row starts with an empty directory, named in
    // the environment before its first form is built. The forms built within one row share it.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void TestFindWeight::cleanup()
{
    // The form goes first, so that the directory exists for as long as the form does.
    m_form.reset();
    m_config.reset();
}

void TestFindWeight::chooseMenuItem(const QString &text)
{
    // The checks in this helper, as in the other void helpers, record a failure and return from
    // the helper alone; the calling test runs on.
    auto *bar = m_form->GetWidget()->findChild<QMenuBar *>();
    QVERIFY(bar);
    QAction *found = nullptr;
    // Compares the text up to the tab, without ampersands: "&Print\tCtrl+P" would be matched by
    // "Print". If several actions match, the last one found is taken.
    for (QAction *action : bar->findChildren<QAction *>())
        if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text)
            found = action;
    QVERIFY2(found, qPrintable(text));
    // Runs the action's handler before returning. For an item that opens a modal dialog, that
    // means not until the dialog has closed, which is why inDialog starts its timer first.
    found->trigger();
}

void TestFindWeight::freshForm(const Setup &setup)
{
    // The old form is destroyed before the new one is built. Assigning alone would build the
    // second while the first still lived. Pointers to the old form's controls must not be kept
    // across this call.
    m_form.reset();
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
    if (setup.group > 0)
        click(groupOption(setup.group));
    if (setup.seed == 0)
        return;
    // The first group fills the boxes not typed below and sets the taper rate, so a random barrel
    // can be solved for taper length too.
    click(groupOption(1));
    // The same seed gives the same barrel each time, and the tests depend on it: the form that
    // makes the target, the one that runs the dialog and the one that checks the answer must be
    // alike. The draws share one generator, so changing the order of the lines below changes the
    // barrel.
    std::mt19937 random(setup.seed);
    // Draws a number and rounds it to the decimals of the format, as a user would type it: a draw
    // of 0.28714 with "%.3f" becomes "0.287".
    const auto between = [&random](double low, double high, const char *format) {
        return QString::asprintf(format, std::uniform_real_distribution<double>(low, high)(random));
    };
    type("textBoreSize", between(0.22, 0.35, "%.3f"));
    type("textThreadLength", between(0.8, 1.3, "%.2f"));
    type("textThreadDiameter", between(0.9, 1.1, "%.3f"));
    type("textCylDiameter", between(1.05, 1.35, "%.3f"));
    type("textCylLength", between(3.0, 6.5, "%.1f"));
    // Both ends are included: 4, 5, 6, 7 or 8 flutes.
    type("textNumFlutes", QString::number(std::uniform_int_distribution<int>(4, 8)(random)));
    type("textFluteWidth", between(0.15, 0.25, "%.3f"));
    type("textFluteDepth", between(0.05, 0.12, "%.3f"));
}

void TestFindWeight::paste(const char *name, const QString &text)
{
    QLineEdit *edit = box(name);
    QVERIFY2(edit, name);
    // Inserting over a full selection replaces the text in one go, without the half-typed values
    // that single key presses would pass through.
    edit->selectAll();
    edit->insert(text);
    // A validator or length limit could refuse or cut the text; this makes sure that the box holds
    // all of it before anything is computed.
    QCOMPARE(edit->text(), text);
}

void TestFindWeight::computeAfterPaste(bool flutes)
{
    // Ticking Flute on computes by itself, so it stands in for the Compute button and the two are
    // not both clicked. That matters to applyAddsOneRowAsAPasteWould, which expects exactly one
    // new row.
    auto *fluteOn = buttonOf(*m_form, QStringLiteral("FlutingOnCheckBox"));
    QVERIFY(fluteOn);
    if (flutes && !fluteOn->isChecked())
        click("FlutingOnCheckBox");
    else
        click("ComputeBarrelWeight");
}

double TestFindWeight::weightWith(const Setup &setup, const char *name, const QString &text, bool flutes)
{
    // Leaves this form in m_form, with its changed box and its extra row; a caller that wants a
    // clean start has to ask for one.
    freshForm(setup);
    paste(name, text);
    computeAfterPaste(flutes);
    return weightIn(read("BarrelWeightText"));
}

Shown TestFindWeight::inDialog(const QString &target, const QString &choice, const QString &finish, bool fromMenu,
                               const QString &limit)
{
    Shown shown;
    bool opened = false;
    bool forced = false;
    // Looks for the dialog from inside its own event loop until it shows;
    // one that does not go when told is closed, and the test fails.
    QTimer poll;
    poll.setInterval(10);
    QDeadlineTimer deadline(10000);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("findWeightDialog"))
            return;
        if (opened || deadline.hasExpired()) {
            forced = true;
            dialog->close();
            return;
        }
        opened = true;
        // On a busy machine the window manager of the platform may take its
        // time; asked once more, the dialog is worked with either way.
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->activateWindow();
            const bool active = QTest::qWaitForWindowActive(dialog);
            Q_UNUSED(active);
        }
        auto *choices = dialog->findChild<QComboBox *>(QStringLiteral("solveForChoice"));
        auto *targetBox = dialog->findChild<QLineEdit *>(QStringLiteral("targetWeightText"));
        auto *apply = dialog->findChild<QPushButton *>(QStringLiteral("applyButton"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        if (!choices || !targetBox || !apply || !cancel)
            return;
        for (int i = 0; i < choices->count(); ++i)
            shown.choices << choices->itemText(i);
        shown.chosen = choices->currentText();
        if (!choice.isEmpty())
            choices->setCurrentIndex(choices->findText(choice));
        if (!limit.isEmpty()) {
            auto *limits = dialog->findChild<QComboBox *>(QStringLiteral("limitChoice"));
            if (!limits || limits->findText(limit) < 0)
                return;
            limits->setCurrentIndex(limits->findText(limit));
        }
        QTest::keyClicks(targetBox, target);
        shown.answer = dialog->findChild<QLineEdit *>(QStringLiteral("answerText"))->text();
        shown.weight = dialog->findChild<QLineEdit *>(QStringLiteral("answerWeightText"))->text();
        shown.note = dialog->findChild<QLabel *>(QStringLiteral("solveNoteText"))->text();
        shown.unit = dialog->findChild<QLabel *>(QStringLiteral("answerUnitText"))->text();
        shown.applyEnabled = apply->isEnabled();
        if (finish == QLatin1String("apply"))
            QTest::mouseClick(apply, Qt::LeftButton);
        else if (finish == QLatin1String("enter"))
            QTest::keyClick(targetBox, Qt::Key_Return);
        else if (finish == QLatin1String("apply, then cancel")) {
            // A disabled Apply takes no click: the dialog stays.
            QTest::mouseClick(apply, Qt::LeftButton);
            shown.stayed = QApplication::activeModalWidget() == dialog;
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (finish == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::keyClick(targetBox, Qt::Key_Escape);
    });
    poll.start();
    [&] { QVERIFY(showInFront(*m_form)); }();
    if (fromMenu)
        chooseMenuItem(QStringLiteral("Find Dimension for Weight\u2026"));
    else
        QTest::keyClick(m_form->GetWidget(), Qt::Key_G, Qt::ControlModifier);
    poll.stop();
    [&] {
        QVERIFY2(opened, "no dialog opened");
        QVERIFY2(!forced, "the dialog stayed open");
    }();
    return shown;
}

// Each row: a setup, a choice and a dimension the target is made from.
void TestFindWeight::answerGivesTheTarget_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("probe");
    // Label and the dimension that makes the target. Starting from a dimension and not from a
    // weight ensures that an answer exists.
    const char *continuous[][2] = {{"Taper Length", "19.6"}, {"Muzzle Diameter", "0.871"},
                                   {"Cylinder Diameter", "1.1"}, {"Flute Depth", "0.09"},
                                   {"Flute Length", "14.3"}};
    struct Case {
        const char *name;
        int group;
        unsigned seed;
    };
    // Nine setups with five choices make 45 pairs; the initial form and groups 4 and 5 have no
    // taper row, which leaves 42.
    const Case cases[] = {{"initial form", 0, 0}, {"group 1", 1, 0}, {"group 2", 2, 0}, {"group 3", 3, 0},
                          {"group 4", 4, 0},      {"group 5", 5, 0}, {"random 1", 0, 11}, {"random 2", 0, 23},
                          {"random 3", 0, 37}};
    for (const Case &c : cases)
        for (const auto &[choice, probe] : continuous) {
            // The taper is offered only once a group has set its rate.
            const bool rate = c.group == 1 || c.group == 2 || c.group == 3 || c.seed != 0;
            if (QLatin1String(choice) == QLatin1String("Taper Length") && !rate)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(choice)))) << c.group << c.seed << QString(choice) << QString(probe);
        }
}

void TestFindWeight::answerGivesTheTarget()
{
    QFETCH(int, group);
    QFETCH(unsigned, seed);
    QFETCH(QString, choice);
    QFETCH(QString, probe);
    const Setup setup{group, seed};
    const char *name = boxOfLabel(choice);
    const bool flutes = isFluteLabel(choice);
    const double target = weightWith(setup, name, probe, flutes);
    const QString targetText = QString::asprintf("%.2f", target);

    freshForm(setup);
    // Leaving by Cancel is enough here, since the answer is checked on another form.
    const Shown shown = inDialog(targetText, choice, QStringLiteral("cancel"));
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QVERIFY(!shown.answer.isEmpty());
    // Half a unit of the second decimal: for a target of 5.43 a weight of 5.43 passes and 5.44
    // fails. The 1e-9 allows for binary rounding.
    QCOMPARE_LE(std::fabs(weightIn(shown.weight) - target), 0.005 + 1e-9);

    // Uses the answer as displayed, so the rounding of the shown text is tested along with the
    // search.
    const double got = weightWith(setup, name, shown.answer, flutes);
    QCOMPARE_LE(std::fabs(got - target), 0.005 + 1e-9);
}

void TestFindWeight::fluteCountIsWholeAndBrackets_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<unsigned>("seed");
    // The u suffix matters: the value's type must match the unsigned column.
    QTest::newRow("initial form") << 0 << 0u;
    QTest::newRow("group 1") << 1 << 0u;
    QTest::newRow("group 5") << 5 << 0u;
    QTest::newRow("random 1") << 0 << 11u;
    QTest::newRow("random 2") << 0 << 23u;
}

void TestFindWeight::fluteCountIsWholeAndBrackets()
{
    QFETCH(int, group);
    QFETCH(unsigned, seed);
    const Setup setup{group, seed};
    // Between three and four flutes.
    const double three = weightWith(setup, "textNumFlutes", QStringLiteral("3"), true);
    const double four = weightWith(setup, "textNumFlutes", QStringLiteral("4"), true);
    // The midpoint in whole hundredths: weights of 4.72 and 4.66 would give 4.69.
    const double target = std::round((three + four) / 2 * 100) / 100;
    // More flutes remove more metal, so the order is falling. It must be strict: two weights only
    // 0.01 apart would round the target onto one of them, and neither count would then be a near
    // miss.
    QVERIFY(three > target && target > four);

    freshForm(setup);
    const Shown shown = inDialog(QString::asprintf("%.2f", target), QStringLiteral("Number of Flutes"),
                                 QStringLiteral("cancel"));
    // Digits alone, so "3.0" would fail.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+$")).match(shown.answer).hasMatch(), qPrintable(shown.answer));
    QVERIFY2(shown.answer == QLatin1String("3") || shown.answer == QLatin1String("4"), qPrintable(shown.answer));
    QVERIFY2(shown.note.contains(QStringLiteral("3 flutes give %1 lbs., 4 flutes %2 lbs.")
                                     .arg(QString::asprintf("%.2f", three), QString::asprintf("%.2f", four))),
             qPrintable(shown.note));
    const double answered = weightWith(setup, "textNumFlutes", shown.answer, true);
    // Either neighbour is accepted, but it has to give the weight that the note stated for it.
    QCOMPARE(answered, shown.answer == QLatin1String("3") ? three : four);
}

void TestFindWeight::unreachableTellsTheRange()
{
    const Setup start;
    // The muzzle's range: the bore plus two walls of 0.05 in, to the
    // cylinder diameter.
    const double lightest = weightWith(start, "textMuzDiameter", QStringLiteral("0.4080"), false);
    // A thicker muzzle weighs more, so the ends of the diameter range are also the ends of the
    // weight range.
    const double heaviest = weightWith(start, "textMuzDiameter", QStringLiteral("1.2000"), false);
    // One target above the range and one below; the note is the same for both.
    for (const QString &target : {QStringLiteral("100"), QStringLiteral("0.5")}) {
        freshForm(start);
        const int before = rows();
        const Shown shown =
            inDialog(target, QStringLiteral("Muzzle Diameter"), QStringLiteral("apply, then cancel"));
        QVERIFY(shown.stayed);
        QCOMPARE(shown.note, QStringLiteral("Out of reach: Muzzle Diameter from 0.4080 to 1.2000 in\ngives %1 to %2 lbs.")
                                 .arg(QString::asprintf("%.2f", lightest), QString::asprintf("%.2f", heaviest)));
        QVERIFY(!shown.applyEnabled);
        QVERIFY(shown.answer.isEmpty());
        QCOMPARE(rows(), before);
    }
}

void TestFindWeight::taperOfferedOnceAGroupSetTheRate()
{
    const QStringList rest{QStringLiteral("Muzzle Diameter"), QStringLiteral("Cylinder Diameter"),
                           QStringLiteral("Flute Depth"), QStringLiteral("Flute Length"),
                           QStringLiteral("Number of Flutes")};
    freshForm({});
    // The target is of no interest here, only the list and its order. The three dialogs open on
    // one form, so the list must follow what was clicked since the last one.
    QCOMPARE(inDialog(QStringLiteral("5"), {}, QStringLiteral("escape")).choices, rest);
    // A straight group sets no rate.
    click(groupOption(4));
    QCOMPARE(inDialog(QStringLiteral("5"), {}, QStringLiteral("escape")).choices, rest);
    click(groupOption(1));
    QCOMPARE(inDialog(QStringLiteral("5"), {}, QStringLiteral("escape")).choices,
             QStringList{QStringLiteral("Taper Length")} + rest);
}

// The issue's own example: with the first group's taper, cutting the taper
// from 22 to 20 in takes the barrel from 6.70 lb to 6.36 lb.
void TestFindWeight::figuresFollowTheTyping()
{
    freshForm({1, 0});
    const Shown shown = inDialog(QStringLiteral("6.36"), QStringLiteral("Taper Length"), QStringLiteral("cancel"));
    QCOMPARE(shown.weight, QStringLiteral("6.36 lbs."));
    // By the figures above an inch of taper is worth 0.34 / 2 = 0.17 lb, so the 0.005 lb lost in
    // rounding the target is about 0.03 in; 0.1 leaves room for that.
    QCOMPARE_LE(std::fabs(shown.answer.toDouble() - 20.0), 0.1);
    // Half a target is no target.
    const Shown typing = inDialog(QStringLiteral("6."), QStringLiteral("Taper Length"), QStringLiteral("cancel"));
    // A trailing point still reads as a number, so "6." counts as 6 and Apply is enabled.
    QVERIFY(typing.applyEnabled);
    const Shown bad = inDialog(QStringLiteral("6.3x"), QStringLiteral("Taper Length"), QStringLiteral("cancel"));
    QVERIFY(!bad.applyEnabled);
    QCOMPARE(bad.note, QStringLiteral("Type the target weight in lbs.: a number more than 0."));
}

void TestFindWeight::applyAddsOneRowAsAPasteWould_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fluteOnFirst");
    QTest::addColumn<QString>("finish");
    QTest::newRow("taper, group 1") << 1 << "Taper Length" << "6.40" << false << "apply";
    QTest::newRow("muzzle, group 3") << 3 << "Muzzle Diameter" << "6.00" << false << "apply";
    QTest::newRow("cylinder, initial, Enter") << 0 << "Cylinder Diameter" << "5.00" << false << "enter";
    QTest::newRow("flute length, Flute on unchecked") << 1 << "Flute Length" << "6.50" << false << "apply";
    QTest::newRow("flute depth, Flute on checked, Enter") << 0 << "Flute Depth" << "4.70" << true << "enter";
    QTest::newRow("flute count, Flute on unchecked") << 0 << "Number of Flutes" << "4.70" << false << "apply";
}

void TestFindWeight::applyAddsOneRowAsAPasteWould()
{
    QFETCH(int, group);
    QFETCH(QString, choice);
    QFETCH(QString, target);
    QFETCH(bool, fluteOnFirst);
    QFETCH(QString, finish);
    const Setup setup{group, 0};
    const auto prepare = [&] {
        freshForm(setup);
        if (fluteOnFirst)
            click("FlutingOnCheckBox");
    };

    prepare();
    // Counted after the Flute on click, so that a row added by that click is not taken for the
    // dialog's.
    const int before = rows();
    const Shown shown = inDialog(target, choice, finish);
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QCOMPARE(rows(), before + 1);
    // Applying a flute dimension also ticks Flute on; the other choices leave it as it was.
    QVERIFY(buttonOf(*m_form, QStringLiteral("FlutingOnCheckBox"))->isChecked() == (fluteOnFirst || isFluteLabel(choice)));
    // Each box as name=text. Both forms are built by the same class, so the boxes come in the same
    // order and the lists can be compared directly.
    QStringList applied;
    for (QLineEdit *edit : m_form->GetWidget()->findChildren<QLineEdit *>())
        applied << edit->objectName() + '=' + edit->text();
    const QString appliedRow = listRows(m_form->GetWidget()).constLast();
    // A count of flutes comes as near as a whole count can.
    if (choice != QLatin1String("Number of Flutes"))
        QCOMPARE_LE(std::fabs(weightIn(read("BarrelWeightText")) - target.toDouble()), 0.005 + 1e-9);

    // The same answer pasted by the user, then computed.
    prepare();
    paste(boxOfLabel(choice), shown.answer);
    computeAfterPaste(isFluteLabel(choice));
    QStringList pasted;
    for (QLineEdit *edit : m_form->GetWidget()->findChildren<QLineEdit *>())
        pasted << edit->objectName() + '=' + edit->text();
    QCOMPARE(applied, pasted);
    QCOMPARE(appliedRow, listRows(m_form->GetWidget()).constLast());
    // The count from the first form serves for the second, as prepare brings both to the same
    // state.
    QCOMPARE(rows(), before + 1);
}

void TestFindWeight::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("choice");
    QTest::newRow("Cancel, taper") << "cancel" << "Taper Length";
    QTest::newRow("Cancel, flute count") << "cancel" << "Number of Flutes";
    QTest::newRow("Escape, muzzle") << "escape" << "Muzzle Diameter";
    QTest::newRow("Escape, flute depth") << "escape" << "Flute Depth";
}

void TestFindWeight::cancelChangesNothing()
{
    QFETCH(QString, finish);
    QFETCH(QString, choice);
    freshForm({1, 0});
    // Covers the boxes, the list, the check box and the form's own members, because a member could
    // change without any box showing it.
    const auto snapshot = [this] {
        const CalcForm &f = *m_form;
        QStringList state;
        for (QLineEdit *edit : f.GetWidget()->findChildren<QLineEdit *>())
            state << edit->objectName() + '=' + edit->text();
        state << listRows(f.GetWidget());
        state << QString::number(buttonOf(*m_form, QStringLiteral("FlutingOnCheckBox"))->isChecked());
        // Seventeen significant digits tell any two different doubles apart, so even a change in
        // the last bit shows.
        for (const double member : {f.barrelLength, f.taperLength, f.cylDiameter, f.threadLength, f.cylLength,
                                    f.muzDiameter, f.taperRate, f.threadDiameter, f.fluteLength, f.fluteDepth,
                                    f.fluteWidth, f.numFlutes, f.fluteWeight, f.fluteVolume, f.boreSize,
                                    f.deflection})
            state << QString::number(member, 'g', 17);
        for (const WString *text : {&f.barrelLengthStr, &f.cylDiameterStr, &f.threadLengthStr, &f.deflectionStr,
                                    &f.cylLengthStr, &f.muzDiameterStr, &f.fluteDepthStr, &f.numFlutesStr,
                                    &f.fluteLengthStr, &f.fluteWidthStr, &f.taperLengthStr, &f.boreSizeStr,
                                    &f.threadDiameterStr})
            state << QString::fromStdString(text->str());
        return state;
    };
    const QStringList before = snapshot();
    const Shown shown = inDialog(QStringLiteral("6.20"), choice, finish);
    // Makes sure that there was an answer to apply; cancelling a search without one would prove
    // little.
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QCOMPARE(snapshot(), before);
}

void TestFindWeight::controlsNamedForScreenReaders()
{
    freshForm({});
    QStringList names;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Stopped before the dialog is closed, so the names are gathered once.
        poll.stop();
        for (const char *name : {"targetWeightText", "solveForChoice", "answerText", "answerWeightText"}) {
            QWidget *control = dialog->findChild<QWidget *>(QLatin1String(name));
            // A placeholder keeps the list at four entries, so the comparison points at the
            // control that is absent.
            names << (control ? control->accessibleName() : QStringLiteral("<none>"));
        }
        dialog->close();
    });
    poll.start();
    QVERIFY(showInFront(*m_form));
    QTest::keyClick(m_form->GetWidget(), Qt::Key_G, Qt::ControlModifier);
    // The inner parentheses keep the commas of the list from being taken as macro arguments.
    QCOMPARE(names, (QStringList{QStringLiteral("Target weight (lb)"), QStringLiteral("Solve for"),
                                 QStringLiteral("Answer"), QStringLiteral("Weight it gives")}));
}

void TestFindWeight::fromTheBarrelMenu()
{
    freshForm({1, 0});
    const int before = rows();
    const Shown shown = inDialog(QStringLiteral("6.50"), QStringLiteral("Muzzle Diameter"), QStringLiteral("apply"), true);
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QCOMPARE(rows(), before + 1);
    QCOMPARE(read("textMuzDiameter"), shown.answer);
}

// With millimetres and kilograms chosen the target is typed in kilograms and
// the answer given as a length is typed in millimetres.
void TestFindWeight::inMillimetresAndKilograms()
{
    freshForm({1, 0});
    chooseMenuItem(QStringLiteral("Millimetres and kilograms"));
    // Confirms that the units have switched before 2.90 is typed as kilograms, about 6.39 lb.
    QVERIFY2(read("BarrelWeightText").contains(QLatin1String("kg")), qPrintable(read("BarrelWeightText")));
    // Both passes use one form, so the taper is solved on the barrel that the first Apply left.
    for (const QString &choice : {QStringLiteral("Muzzle Diameter"), QStringLiteral("Taper Length")}) {
        const Shown shown = inDialog(QStringLiteral("2.90"), choice, QStringLiteral("apply"));
        QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
        // Lengths in millimetres carry exactly two decimals.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(shown.answer).hasMatch(),
                 qPrintable(shown.answer));
        QCOMPARE(shown.weight, QStringLiteral("2.90 kg"));
        QCOMPARE(read(boxOfLabel(choice)), shown.answer);
        QCOMPARE_LE(std::fabs(weightIn(read("BarrelWeightText")) - 2.90), 0.005 + 1e-9);
    }
}

// A target between the weights of two whole counts of flutes, or of two
// answers a length's last decimal apart: "not over the target" never gives
// one over it (9 flutes at 5.05 lb for a 5.0 lb limit), "not under" never
// one under, each the nearest that keeps to it; the answer's unit beside it.
void TestFindWeight::answerKeepsToTheSideChosen_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("unit");
    for (const char *limit : {"not over the target", "not under the target"}) {
        QTest::addRow("flutes, initial form, %s", limit) << 0 << 0u << "Number of Flutes" << limit << "";
        QTest::addRow("flutes, group 5, %s", limit) << 5 << 0u << "Number of Flutes" << limit << "";
        QTest::addRow("flutes, random, %s", limit) << 0 << 23u << "Number of Flutes" << limit << "";
        QTest::addRow("muzzle, group 1, %s", limit) << 1 << 0u << "Muzzle Diameter" << limit << "in";
        QTest::addRow("flute depth, random, %s", limit) << 0 << 11u << "Flute Depth" << limit << "in";
    }
}

void TestFindWeight::answerKeepsToTheSideChosen()
{
    QFETCH(int, group);
    QFETCH(unsigned, seed);
    QFETCH(QString, choice);
    QFETCH(QString, limit);
    QFETCH(QString, unit);
    const Setup setup{group, seed};
    const bool count = choice == QLatin1String("Number of Flutes");
    const bool notOver = limit.startsWith(QLatin1String("not over"));
    // The target half-way between two neighbours, to the hundredth a
    // weight is typed to: between 3 and 4 flutes, or between two answers the
    // nearest search gives either side.
    double target = 0;
    if (count) {
        const double three = weightWith(setup, "textNumFlutes", QStringLiteral("3"), true);
        const double four = weightWith(setup, "textNumFlutes", QStringLiteral("4"), true);
        target = std::round((three + four) / 2 * 100) / 100;
        QVERIFY(three > target && target > four);
    } else {
        freshForm(setup);
        click("ComputeBarrelWeight");
        target = weightIn(read("BarrelWeightText")) - 0.0349;
    }
    const QString typed = QString::asprintf("%.4f", target);
    freshForm(setup);
    const Shown nearest = inDialog(typed, choice, QStringLiteral("cancel"));
    QVERIFY2(nearest.applyEnabled, qPrintable(nearest.note));
    freshForm(setup);
    const Shown shown = inDialog(typed, choice, QStringLiteral("cancel"), false, limit);
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QCOMPARE(shown.unit, unit);
    // Weighed by the user's path: the answer pasted, then computed.
    const char *boxes[] = {"textNumFlutes", "textMuzDiameter", "textFluteDepth"};
    const char *box = boxes[count ? 0 : choice.startsWith(QLatin1String("Muzzle")) ? 1 : 2];
    const bool flutes = count || choice == QLatin1String("Flute Depth");
    const double weight = weightWith(setup, box, shown.answer, flutes);
    QVERIFY2(notOver ? weight <= target : weight >= target,
             qPrintable(QString("%1 gives %2 for a target of %3").arg(shown.answer).arg(weight, 0, 'f', 6).arg(typed)));
    QCOMPARE(weightIn(shown.weight), std::round(weight * 100) / 100);
    if (count) {
        QCOMPARE(shown.answer, notOver ? QStringLiteral("4") : QStringLiteral("3"));
        return;
    }
    // The nearest that keeps to it: a step of the last decimal further in
    // does not.
    const double step = 0.0001 * (shown.answer.toDouble() > nearest.answer.toDouble() ? -1 : 1);
    if (shown.answer != nearest.answer) {
        const double back = weightWith(setup, box, QString::asprintf("%.4f", shown.answer.toDouble() + step), flutes);
        QVERIFY2(notOver ? back > target : back < target, qPrintable(QString::number(back, 'f', 6)));
    }
}

// A cylinder of 1e11 in, the muzzle solved for: the search once halved its
// bracket forever there, where neighbouring doubles lie further apart than
// its width, and the window stopped answering. Each keystroke searches, so a
// dialog that hands back what it shows has ended every search. The root is
// tst_solve's closed form for the same boxes; at 2.5e22 lb no double comes
// within the tolerance and the note says so.
void TestFindWeight::hugeCylinderAnswers_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("root");
    QTest::addColumn<QString>("note");
    QTest::newRow("3e22 lb, as the review typed it") << "3e22" << 39644278644.664297 << "";
    QTest::newRow("2.5e22 lb, as close as numbers allow")
        << "2.5e22" << 16288126129.957425 << "As close as numbers allow at this Muzzle Diameter.";
}

void TestFindWeight::hugeCylinderAnswers()
{
    QFETCH(QString, target);
    QFETCH(double, root);
    QFETCH(QString, note);
    freshForm({});
    paste("textCylDiameter", QStringLiteral("1e11"));
    const int before = rows();
    const Shown shown = inDialog(target, QStringLiteral("Muzzle Diameter"), QStringLiteral("apply"));
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    QCOMPARE(shown.note, note);
    QCOMPARE_LE(std::fabs(shown.answer.toDouble() - root), 1e-12 * root);
    QCOMPARE_LE(std::fabs(weightIn(shown.weight) / target.toDouble() - 1), 1e-12);
    // Applied as a paste: the box holds the answer and the form weighs it as
    // the dialog did.
    QCOMPARE(rows(), before + 1);
    QCOMPARE(read("textMuzDiameter"), shown.answer);
    QCOMPARE(weightIn(read("BarrelWeightText")), weightIn(shown.weight));
}

void TestFindWeight::firstChoiceAndWhatApplyAlsoChanges_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("also");         // the note's last sentence, or empty
    QTest::addColumn<QStringList>("changed"); // the boxes the Apply changes, its own first
    QTest::newRow("group 2, taper length")
        << 2 << "Taper Length" << "6.2" << "Apply also changes Barrel Length, Muzzle Diameter and Flute Length."
        << QStringList{"textTaperLength", "textBarrelLength", "textMuzDiameter", "textFluteLength"};
    QTest::newRow("group 2, muzzle diameter") << 2 << "Muzzle Diameter" << "6.2" << QString()
                                              << QStringList{"textMuzDiameter"};
    QTest::newRow("no group, flute length") << 0 << "Flute Length" << "5.1" << QString()
                                            << QStringList{"textFluteLength"};
}

// The dialog opens on the Muzzle Diameter, which moves no other box, and
// names before an Apply the boxes it would change besides its own; the
// Apply then changes those and no other.
void TestFindWeight::firstChoiceAndWhatApplyAlsoChanges()
{
    QFETCH(int, group);
    QFETCH(QString, choice);
    QFETCH(QString, target);
    QFETCH(QString, also);
    QFETCH(QStringList, changed);
    const QStringList names{"textBarrelLength", "textBoreSize",      "textThreadLength", "textCylLength",
                            "textTaperLength",  "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
                            "textNumFlutes",    "textFluteWidth",    "textFluteDepth",  "textFluteLength"};
    freshForm({group, 0});
    QCOMPARE(inDialog(target, {}, QStringLiteral("escape")).chosen, QStringLiteral("Muzzle Diameter"));
    QStringList before;
    for (const QString &name : names)
        before << box(name)->text();
    const Shown shown = inDialog(target, choice, QStringLiteral("apply"));
    QVERIFY2(shown.applyEnabled, qPrintable(shown.note));
    if (also.isEmpty())
        QVERIFY2(!shown.note.contains(QStringLiteral("Apply also")), qPrintable(shown.note));
    else
        QVERIFY2(shown.note.endsWith(also), qPrintable(shown.note));
    QStringList after;
    for (int i = 0; i < names.size(); ++i)
        if (box(names[i])->text() != before[i])
            after << names[i];
    std::sort(changed.begin(), changed.end());
    QCOMPARE(after.size(), changed.size());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, changed);
}

QTEST_MAIN(TestFindWeight)
#include "tst_findweight.moc"
