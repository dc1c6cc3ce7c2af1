// The calculator as a user meets it: typing, pasting, deleting and clicking on
// the real widgets of the form, then reading back what the window shows (and,
// where the members say what the boxes cannot, the members too). Every edit
// is replayed key by key, because each keystroke is a change of its own and
// the change handlers react to the intermediate texts as well.
#include "CalcForm.h"
#include "EventSpy.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "LocaleScope.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string>

namespace {

// One thing a user does to the form.
enum class Act {
    TypeOver,  // select all, then type the text key by key
    Append,    // cursor to the end, then type the text key by key
    Backspace, // cursor to the end, one Backspace
    Clear,     // select all, one Backspace
    Paste,     // select all, paste the text from the clipboard
    SelectAll, // select all and nothing else
    Click,     // a mouse click on the button of that name
};

struct Step {
    Act act;
    const char *target; // the control's name
    QString text;
};

using Steps = QList<Step>;

Step typeOver(const char *box, const QString &text) { return {Act::TypeOver, box, text}; }
Step append(const char *box, const QString &text) { return {Act::Append, box, text}; }
Step backspace(const char *box) { return {Act::Backspace, box, {}}; }
Step clearBox(const char *box) { return {Act::Clear, box, {}}; }
Step paste(const char *box, const QString &text) { return {Act::Paste, box, text}; }
Step selectAll(const char *box) { return {Act::SelectAll, box, {}}; }
Step click(const char *button) { return {Act::Click, button, {}}; }


QString text(CalcForm &form, const char *name)
{
    const QLineEdit *edit = boxOf(form, name);
    return edit ? edit->text() : QStringLiteral("<no box %1>").arg(QLatin1String(name));
}

QString qs(const WString &text) { return QString::fromStdString(text.str()); }

void perform(CalcForm &form, const Step &step)
{
    if (step.act == Act::Click) {
        QVERIFY2(click(form, step.target), step.target);
        return;
    }
    QLineEdit *edit = boxOf(form, step.target);
    QVERIFY2(edit, step.target);
    switch (step.act) {
    case Act::TypeOver:
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, step.text);
        break;
    case Act::Append:
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, step.text);
        break;
    case Act::Backspace:
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case Act::Clear:
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case Act::Paste:
        QGuiApplication::clipboard()->setText(step.text);
        QCOMPARE(QGuiApplication::clipboard()->text(), step.text);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Act::SelectAll:
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        break;
    case Act::Click:
        break;
    }
}

void perform(CalcForm &form, const Steps &steps)
{
    for (const Step &step : steps) {
        perform(form, step);
        if (QTest::currentTestFailed())
            return;
    }
}

QStringList rows(CalcForm &form) { return listRows(form.GetWidget()); }

// The box texts a result row is made of.
struct RowTexts {
    QString barrel, thread, cyl, taper, numFlutes, threadDia, cylDia, muzDia, fluteLength, fluteWidth, fluteDepth;
};

// The dimension boxes as the form opens.
RowTexts templateTexts()
{
    return {"27.0", "1.0", "5.0", "19.0", "6", "1.00", "1.20", ".825", "18.0", ".219", ".125"};
}

QString sp(int n) { return QString(n, QLatin1Char(' ')); }

// The row the table must hold for the texts the window shows, piece by
// piece as the shop's row layout has it: the weight as the result box shows
// it, then the box texts as typed between runs of spaces; only a fluted row
// carries the number of flutes.
QString rowFrom(bool fluted, const QString &weight, const RowTexts &t, const QString &deflection)
{
    return (fluted ? "..*...Weight  = " : "......Weight  = ") + weight + " lbs." + "........" + t.barrel + sp(5) +
           t.thread + sp(7) + t.cyl + sp(8) + t.taper + (fluted ? sp(7) + t.numFlutes + sp(11) : sp(21)) +
           t.threadDia + sp(5) + t.cylDia + sp(4) + t.muzDia + sp(5) + t.fluteLength + sp(5) + t.fluteWidth +
           sp(5) + t.fluteDepth + sp(4) + deflection;
}

// The worked example's row, as the shop reads it on the page.
const QString workedExampleRow = "......Weight  =  5.18 lbs.........27.0     1.0       5.0        19.0" + sp(21)
                                 + "1.00     1.20    .825     18.0     .219     .125    0.001924";

constexpr double unset = std::numeric_limits<double>::quiet_NaN();

// Taper rates of the three tapered groups: diameter lost over the taper.
const double rateGroup1 = (1.25 - 0.925) / 22.0;
const double rateGroup3 = (1.25 - 0.725) / 23.0;

} // namespace

Q_DECLARE_METATYPE(Step)

class TestCalculator : public QObject {
    Q_OBJECT

private slots:
    void workedExample();
    void lengthBoxesStayConsistent_data();
    void lengthBoxesStayConsistent();
    void computeFluteWeightButton();
    void fluteWeightFollowsEachKeystroke_data();
    void fluteWeightFollowsEachKeystroke();
    void fluteLengthHeldToBarrel_data();
    void fluteLengthHeldToBarrel();
    void stiffness_data();
    void stiffness();
    void barrelGroups_data();
    void barrelGroups();
    void repeatedComputationAppendsIdenticalRows();
    void fluteOnTogglesRowKind_data();
    void fluteOnTogglesRowKind();
    void barrelWeightText_data();
    void barrelWeightText();
    void clearTable();
    void decimalCommaLocale();
    void oneChangeEventPerEdit_data();
    void oneChangeEventPerEdit();
};

void TestCalculator::workedExample()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    // Nothing was computed at start-up: result boxes empty, muzzle box as in
    // the template, no row.
    QCOMPARE(text(form, "BarrelWeightText"), QString());
    QCOMPARE(text(form, "FluteWeightText"), QString());
    QCOMPARE(text(form, "stiffnessText"), QString());
    QCOMPARE(text(form, "textMuzDiameter"), QStringLiteral(".825"));
    QCOMPARE(rows(form), QStringList());

    perform(form, click("ComputeBarrelWeight"));

    QCOMPARE(text(form, "BarrelWeightText"), QStringLiteral(" 5.18 lbs."));
    QCOMPARE(text(form, "stiffnessText"), QStringLiteral(" 0.001924 in"));
    QCOMPARE(qs(form.deflectionStr), QStringLiteral("0.001924"));
    // Flute on is not checked: the flutes' weight is shown but not subtracted.
    QCOMPARE(text(form, "FluteWeightText"), QStringLiteral("  0.66 lbs."));
    QCOMPARE(form.fluteVolume, 0.0);
    QCOMPARE(form.fluteWeight, 0.0);

    const QStringList shown = rows(form);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0], workedExampleRow);
}

void TestCalculator::lengthBoxesStayConsistent_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("barrel");
    QTest::addColumn<QString>("cyl");
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("flute");
    QTest::addColumn<QString>("muzzle");
    QTest::addColumn<double>("barrelLength");
    QTest::addColumn<double>("taperLength");

    // Right after start cylDiameter and taperRate are still 0, so a barrel
    // edit writes 0.000 into the muzzle box, unless the flute length had to
    // be limited: that runs the flute computation, which re-reads every box
    // (cylinder diameter 1.20 included) before the muzzle is written.
    QTest::newRow("barrel pasted 30: taper and flute boxes keep their texts")
        << Steps{paste("textBarrelLength", "30")} << "30"
        << "5.0"
        << "19.0"
        << "18.0"
        << "0.000" << 30.0 << 25.0;
    QTest::newRow("barrel typed 3 then 0 over 27.0: the 3 already limited the flute")
        << Steps{typeOver("textBarrelLength", "30")} << "30"
        << "5.0"
        << "19.0"
        << "  3.0"
        << "1.200" << 30.0 << 25.0;
    QTest::newRow("barrel digit typed at the end")
        << Steps{append("textBarrelLength", "5")} << "27.05"
        << "5.0"
        << "19.0"
        << "18.0"
        << "0.000" << 27.05 << 22.05;
    QTest::newRow("barrel backspace")
        << Steps{backspace("textBarrelLength")} << "27."
        << "5.0"
        << "19.0"
        << "18.0"
        << "0.000" << 27.0 << 22.0;
    QTest::newRow("flute 28, then barrel 27: flute limited to ' 27.0'")
        << Steps{paste("textBarrelLength", "30"), typeOver("textFluteLength", "28"), paste("textBarrelLength", "27")}
        << "27"
        << "5.0"
        << "19.0"
        << " 27.0"
        << "1.200" << 27.0 << 19.0;
    QTest::newRow("flute 28, then barrel 28: equal flute kept as typed")
        << Steps{paste("textBarrelLength", "30"), typeOver("textFluteLength", "28"), paste("textBarrelLength", "28")}
        << "28"
        << "5.0"
        << "19.0"
        << "28"
        << "1.200" << 28.0 << 23.0;
    QTest::newRow("barrel emptied: reads 0, flute written back as '  0.0'")
        << Steps{clearBox("textBarrelLength")} << ""
        << "5.0"
        << "19.0"
        << "  0.0"
        << "1.200" << 0.0 << 19.0;
    QTest::newRow("barrel '19.0 in' reads 19")
        << Steps{paste("textBarrelLength", "19.0 in")} << "19.0 in"
        << "5.0"
        << "19.0"
        << "18.0"
        << "0.000" << 19.0 << 14.0;
    QTest::newRow("barrel '17.5 in' reads 17.5 and limits the flute")
        << Steps{paste("textBarrelLength", "17.5 in")} << "17.5 in"
        << "5.0"
        << "19.0"
        << " 17.5"
        << "1.200" << 17.5 << 19.0;
    QTest::newRow("barrel starting with a letter reads 0")
        << Steps{paste("textBarrelLength", "in 30")} << "in 30"
        << "5.0"
        << "19.0"
        << "  0.0"
        << "1.200" << 0.0 << 19.0;
    // 27.0 - 5.25 = 21.75 shows as 21.8; 5.25 + 21.8 = 27.05 shows as 27.1
    // in the flute and barrel boxes; the flute box's own handler then limits
    // 27.1 to the barrel length 27.05, written with two decimals.
    QTest::newRow("cylinder 5.25 typed: taper 21.8, barrel 27.1, flute 27.05")
        << Steps{typeOver("textCylLength", "5.25")} << " 27.1"
        << "5.25"
        << " 21.8"
        << "27.05"
        << "1.200" << 27.1 << 27.1 - 5.25;
    QTest::newRow("cylinder 5.25 pasted: taper 21.8, barrel 27.1, flute 27.05")
        << Steps{paste("textCylLength", "5.25")} << " 27.1"
        << "5.25"
        << " 21.8"
        << "27.05"
        << "1.200" << 27.1 << 27.1 - 5.25;
    QTest::newRow("cylinder longer than the barrel: negative taper")
        << Steps{paste("textCylLength", "30")} << " 27.0"
        << "30"
        << " -3.0"
        << " 27.0"
        << "1.200" << 27.0 << -3.0;
    QTest::newRow("cylinder typed 3 then 0: negative taper")
        << Steps{typeOver("textCylLength", "30")} << " 27.0"
        << "30"
        << " -3.0"
        << " 27.0"
        << "1.200" << 27.0 << -3.0;
    QTest::newRow("taper '19.0 in' reads 19: barrel 24")
        << Steps{typeOver("textTaperLength", "19.0 in")} << " 24.0"
        << "5.0"
        << "19.0 in"
        << " 24.0"
        << "1.200" << 24.0 << 19.0;
    QTest::newRow("taper starting with a letter reads 0: barrel = cylinder")
        << Steps{typeOver("textTaperLength", "x19")} << "  5.0"
        << "5.0"
        << "x19"
        << "  5.0"
        << "1.200" << 5.0 << 0.0;
    // With a taper rate the muzzle tells which taper length it was made from.
    QTest::newRow("after group 1, barrel 30: muzzle from taper 30 - 5")
        << Steps{click("maxHeavyVarmitTaperOption"), paste("textBarrelLength", "30")} << "30"
        << "5.0"
        << "22.0"
        << " 27.0"
        << "0.881" << 30.0 << 25.0;
    QTest::newRow("after group 1, barrel 20 limits the flute: muzzle from the re-read taper box")
        << Steps{click("maxHeavyVarmitTaperOption"), paste("textBarrelLength", "20")} << "20"
        << "5.0"
        << "22.0"
        << " 20.0"
        << "0.925" << 20.0 << 22.0;
}

void TestCalculator::lengthBoxesStayConsistent()
{
    QFETCH(Steps, steps);
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, steps);
    if (QTest::currentTestFailed())
        return;

    QTEST(text(form, "textBarrelLength"), "barrel");
    QTEST(text(form, "textCylLength"), "cyl");
    QTEST(text(form, "textTaperLength"), "taper");
    QTEST(text(form, "textFluteLength"), "flute");
    QTEST(text(form, "textMuzDiameter"), "muzzle");
    QTEST(form.barrelLength, "barrelLength");
    QTEST(form.taperLength, "taperLength");
}

void TestCalculator::computeFluteWeightButton()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, click("FluteWeight"));

    // The template's flutes are deeper than the cutter's radius: rectangle
    // and half disc.
    QCOMPARE(text(form, "FluteWeightText"), QStringLiteral("  0.66 lbs."));
    QCOMPARE(form.fluteVolume, 2.4007087476);
    QCOMPARE(form.fluteWeight, 2.4007087476 * 0.276);
    // The flute weight alone computes no barrel and adds no row.
    QCOMPARE(text(form, "BarrelWeightText"), QString());
    QCOMPARE(rows(form), QStringList());
}

void TestCalculator::fluteWeightFollowsEachKeystroke_data()
{
    QTest::addColumn<QByteArray>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown"); // the flute weight box after each key

    QTest::newRow("number of flutes 12") << QByteArray("textNumFlutes") << "12"
                                         << QStringList{"  0.11 lbs.", "  1.33 lbs."};
    QTest::newRow("number of flutes 2.5 is used unchanged")
        << QByteArray("textNumFlutes") << "2.5" << QStringList{"  0.22 lbs.", "  0.22 lbs.", "  0.28 lbs."};
    QTest::newRow("width .25: no width, rectangle, then segment at depth = half width")
        << QByteArray("textFluteWidth") << ".25" << QStringList{"  0.00 lbs.", "  0.62 lbs.", "  0.73 lbs."};
    QTest::newRow("depth .08: depth 0 leaves a trace, then the segment")
        << QByteArray("textFluteDepth") << ".08" << QStringList{"  0.00 lbs.", "  0.00 lbs.", "  0.37 lbs."};
    QTest::newRow("length 20, shorter than the barrel")
        << QByteArray("textFluteLength") << "20" << QStringList{"  0.07 lbs.", "  0.74 lbs."};
}

void TestCalculator::fluteWeightFollowsEachKeystroke()
{
    QFETCH(QByteArray, boxName);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QCOMPARE(shown.size(), typed.size());

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    EventSpy writes(form.FluteWeightText->ChangeEvent);
    QLineEdit *edit = boxOf(form, boxName.constData());
    QVERIFY(edit);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QTest::keyClick(edit, typed.at(i).toLatin1());
        QCOMPARE(edit->text(), typed.left(i + 1));
        QCOMPARE(text(form, "FluteWeightText"), shown.at(i));
        // One computation, so one write of the result, per keystroke.
        QCOMPARE(writes.count(), int(i + 1));
    }
    QCOMPARE(rows(form), QStringList());
}

void TestCalculator::fluteLengthHeldToBarrel_data()
{
    QTest::addColumn<Steps>("before");
    QTest::addColumn<double>("barrelMember"); // NaN: leave barrelLength alone
    QTest::addColumn<Step>("edit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("fluteLength");
    QTest::addColumn<int>("changes"); // change events of the flute length box during the edit
    QTest::addColumn<QString>("weight");

    QTest::newRow("typed 30 over barrel 27: limited to 27.00")
        << Steps{} << unset << typeOver("textFluteLength", "30") << "27.00" << 27.0 << 3 << "  0.99 lbs.";
    QTest::newRow("pasted 30 over barrel 27: limited to 27.00")
        << Steps{} << unset << paste("textFluteLength", "30") << "27.00" << 27.0 << 2 << "  0.99 lbs.";
    QTest::newRow("equal to the barrel: not rewritten")
        << Steps{} << unset << typeOver("textFluteLength", "27") << "27" << 27.0 << 2 << "  0.99 lbs.";
    QTest::newRow("equal to the barrel with a decimal: not rewritten")
        << Steps{} << unset << typeOver("textFluteLength", "27.0") << "27.0" << 27.0 << 4 << "  0.99 lbs.";
    QTest::newRow("shorter than the barrel: kept")
        << Steps{} << unset << paste("textFluteLength", "20") << "20" << 20.0 << 1 << "  0.74 lbs.";
    // 27.006 is written 27.01, which reads back longer than the barrel: the
    // limit is written once and not chased for ever.
    QTest::newRow("barrel box 27.006: rounded-up limit written once")
        << Steps{append("textBarrelLength", "06")} << unset << paste("textFluteLength", "30") << "27.01" << 27.01
        << 2 << "  0.99 lbs.";
    QTest::newRow("barrel box 27.006, flute typed: rounded-up limit written once")
        << Steps{append("textBarrelLength", "06")} << unset << typeOver("textFluteLength", "30") << "27.01"
        << 27.01 << 3 << "  0.99 lbs.";
    QTest::newRow("barrelLength member 27.006: rounded-up limit written once")
        << Steps{} << 27.006 << paste("textFluteLength", "30") << "27.01" << 27.01 << 2 << "  0.99 lbs.";
}

void TestCalculator::fluteLengthHeldToBarrel()
{
    QFETCH(Steps, before);
    QFETCH(double, barrelMember);
    QFETCH(Step, edit);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    perform(form, before);
    if (QTest::currentTestFailed())
        return;
    if (!std::isnan(barrelMember))
        form.barrelLength = barrelMember;

    EventSpy changes(form.textFluteLength->ChangeEvent);
    perform(form, edit);
    changes.disconnect();
    if (QTest::currentTestFailed())
        return;

    QTEST(text(form, "textFluteLength"), "shown");
    QTEST(form.fluteLength, "fluteLength");
    QTEST(changes.count(), "changes");
    QTEST(text(form, "FluteWeightText"), "weight");
}

void TestCalculator::stiffness_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("before"); // the stiffness box before the last click
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("deflection");

    QTest::newRow("initial texts: tapered barrel")
        << Steps{} << "" << " 0.001924 in" << 0.0019244455;
    QTest::newRow("group 1: tapered barrel")
        << Steps{click("maxHeavyVarmitTaperOption")} << " 0.002257 in" << " 0.002257 in" << 0.0022572194;
    QTest::newRow("group 4: straight option, 27 inch cylinder")
        << Steps{click("straightTaperOption")} << " 0.001895 in" << " 0.001895 in" << 0.0018948109;
    // Only the option decides the formula: the taper the boxes now hold is
    // ignored and the 5 inch cylinder alone counts.
    QTest::newRow("straight option over a tapered barrel: only the 5 inch cylinder")
        << Steps{click("straightTaperOption"), typeOver("textCylLength", "5")} << " 0.001895 in"
        << " 0.000012 in" << 0.0000120333;
    QTest::newRow("group 4 then group 1: tapered again")
        << Steps{click("straightTaperOption"), click("maxHeavyVarmitTaperOption")} << " 0.002257 in"
        << " 0.002257 in" << 0.0022572194;
}

void TestCalculator::stiffness()
{
    QFETCH(Steps, steps);
    QFETCH(QString, shown);
    QFETCH(double, deflection);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    perform(form, steps);
    if (QTest::currentTestFailed())
        return;
    QTEST(text(form, "stiffnessText"), "before");
    const int rowCount = int(rows(form).size());

    perform(form, click("computeStiffness"));

    QCOMPARE(text(form, "stiffnessText"), shown);
    QCOMPARE(qs(form.deflectionStr), shown.mid(1, shown.size() - 4));
    QVERIFY2(std::fabs(form.deflection - deflection) < 5e-10, QByteArray::number(form.deflection, 'g', 17));
    QCOMPARE(rows(form).size(), rowCount);
}

void TestCalculator::barrelGroups_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QByteArray>("checked");
    QTest::addColumn<QString>("cylDia");
    QTest::addColumn<QString>("muzzle");
    QTest::addColumn<QString>("cyl");
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("barrel");
    QTest::addColumn<QString>("flute");
    QTest::addColumn<double>("taperRate");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("fluteWeight");

    QTest::newRow("group 1") << Steps{click("maxHeavyVarmitTaperOption")} << QByteArray("maxHeavyVarmitTaperOption")
                             << "1.250"
                             << "0.925"
                             << "5.0"
                             << "22.0"
                             << "27.0"
                             << " 27.0" << rateGroup1 << 1 << " 6.70 lbs."
                             << "  0.99 lbs.";
    QTest::newRow("group 2: same rate as group 1")
        << Steps{click("varmitTaperOption")} << QByteArray("varmitTaperOption") << "1.200"
        << "0.875"
        << "5.0"
        << "22.0"
        << "27.0"
        << " 27.0" << rateGroup1 << 1 << " 6.09 lbs."
        << "  0.99 lbs.";
    QTest::newRow("group 3") << Steps{click("hunterTaperOption")} << QByteArray("hunterTaperOption") << "1.250"
                             << "0.725"
                             << "4.0"
                             << "23.0"
                             << "27.0"
                             << " 27.0" << rateGroup3 << 1 << " 5.65 lbs."
                             << "  0.99 lbs.";
    QTest::newRow("group 4 right after start: rate stays 0")
        << Steps{click("straightTaperOption")} << QByteArray("straightTaperOption") << "1.250"
        << "1.250"
        << "27.0"
        << "0.0"
        << " 27.0"
        << " 27.0" << 0.0 << 1 << " 8.47 lbs."
        << "  0.99 lbs.";
    QTest::newRow("group 4 after group 3: keeps group 3's rate")
        << Steps{click("hunterTaperOption"), click("straightTaperOption")} << QByteArray("straightTaperOption")
        << "1.250"
        << "1.250"
        << "27.0"
        << "0.0"
        << " 27.0"
        << " 27.0" << rateGroup3 << 2 << " 8.47 lbs."
        << "  0.99 lbs.";
    QTest::newRow("group 5 right after start: muzzle 2.250")
        << Steps{click("nonstandardTaperOption")} << QByteArray("nonstandardTaperOption") << "2.250"
        << "2.250"
        << "11.0"
        << "23.0"
        << " 34.0"
        << " 34.0" << 0.0 << 1 << "35.73 lbs."
        << "  1.25 lbs.";
    QTest::newRow("group 5 after group 1: group 1's rate gives muzzle 1.910")
        << Steps{click("maxHeavyVarmitTaperOption"), click("nonstandardTaperOption")}
        << QByteArray("nonstandardTaperOption") << "2.250"
        << "1.910"
        << "11.0"
        << "23.0"
        << " 34.0"
        << " 34.0" << rateGroup1 << 2 << "32.11 lbs."
        << "  1.25 lbs.";
    // The cylinder write re-reads 30.0 from the barrel box, so the taper is
    // 25; the rate is still the group's own, from 27.
    QTest::newRow("group 1 with barrel 30.0: 5.0 / 25.0 / 30.0, muzzle 0.881")
        << Steps{paste("textBarrelLength", "30.0"), click("maxHeavyVarmitTaperOption")}
        << QByteArray("maxHeavyVarmitTaperOption") << "1.250"
        << "0.881"
        << "5.0"
        << "25.0"
        << "30.0"
        << " 30.0" << rateGroup1 << 1 << " 7.17 lbs."
        << "  1.10 lbs.";
    QTest::newRow("group 1 clicked again after edits: runs again")
        << Steps{click("maxHeavyVarmitTaperOption"), paste("textCylDiameter", "3"), paste("textBarrelLength", "30.0"),
                 click("maxHeavyVarmitTaperOption")}
        << QByteArray("maxHeavyVarmitTaperOption") << "1.250"
        << "0.881"
        << "5.0"
        << "25.0"
        << "30.0"
        << " 30.0" << rateGroup1 << 2 << " 7.17 lbs."
        << "  1.10 lbs.";
    QTest::newRow("group 5 clicked twice: two rows")
        << Steps{click("nonstandardTaperOption"), click("nonstandardTaperOption")}
        << QByteArray("nonstandardTaperOption") << "2.250"
        << "2.250"
        << "11.0"
        << "23.0"
        << " 34.0"
        << " 34.0" << 0.0 << 2 << "35.73 lbs."
        << "  1.25 lbs.";
}

void TestCalculator::barrelGroups()
{
    QFETCH(Steps, steps);
    QFETCH(QByteArray, checked);
    QFETCH(int, rowCount);
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    int clicks = 0;
    for (const Step &step : steps) {
        perform(form, step);
        if (QTest::currentTestFailed())
            return;
        // Every click on a group computes the barrel once, one row per click.
        if (step.act == Act::Click)
            QCOMPARE(int(rows(form).size()), ++clicks);
    }

    for (const char *name : {"maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                             "straightTaperOption", "nonstandardTaperOption"}) {
        QAbstractButton *option = buttonOf(form, name);
        QVERIFY2(option, name);
        QVERIFY2(option->isChecked() == (checked == name), name);
    }
    QTEST(text(form, "textCylDiameter"), "cylDia");
    QTEST(text(form, "textMuzDiameter"), "muzzle");
    QTEST(text(form, "textCylLength"), "cyl");
    QTEST(text(form, "textTaperLength"), "taper");
    QTEST(text(form, "textBarrelLength"), "barrel");
    QTEST(text(form, "textFluteLength"), "flute");
    QTEST(form.taperRate, "taperRate");
    QCOMPARE(int(rows(form).size()), rowCount);
    QTEST(text(form, "BarrelWeightText"), "weight");
    QTEST(text(form, "FluteWeightText"), "fluteWeight");
    QVERIFY(rows(form).last().startsWith("......Weight  = " + text(form, "BarrelWeightText")));
}

void TestCalculator::repeatedComputationAppendsIdenticalRows()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, click("ComputeBarrelWeight"));
    perform(form, click("ComputeBarrelWeight"));

    QCOMPARE(rows(form), (QStringList{workedExampleRow, workedExampleRow}));
}

void TestCalculator::fluteOnTogglesRowKind_data()
{
    QTest::addColumn<QString>("numFlutes"); // typed into its box first; empty: the template's 6
    QTest::addColumn<QString>("fluted");    // weight with Flute on checked
    QTest::addColumn<QString>("plain");     // weight after unchecking it
    QTest::addColumn<QString>("fluteWeight");
    QTest::addColumn<double>("removed"); // pounds: the flutes' volume in steel

    // 2.4007087476 cubic inches at 0.276 lb each.
    QTest::newRow("template flutes: lighter by the flutes")
        << "" << " 4.52" << " 5.18" << "  0.66 lbs." << 0.6625956143376;
    // The row's mark follows the check box, not whether anything was removed.
    QTest::newRow("no flutes: fluted row of the same weight") << "0" << " 5.18" << " 5.18" << "  0.00 lbs." << 0.0;
}

void TestCalculator::fluteOnTogglesRowKind()
{
    QFETCH(QString, numFlutes);
    QFETCH(QString, fluted);
    QFETCH(QString, plain);
    QFETCH(QString, fluteWeight);
    QFETCH(double, removed);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QAbstractButton *fluteOn = buttonOf(form, "FlutingOnCheckBox");
    QVERIFY(fluteOn);
    QVERIFY(!fluteOn->isChecked());
    RowTexts texts = templateTexts();
    if (!numFlutes.isEmpty()) {
        perform(form, typeOver("textNumFlutes", numFlutes));
        texts.numFlutes = numFlutes;
    }

    perform(form, click("FlutingOnCheckBox"));
    QVERIFY(fluteOn->isChecked());
    QCOMPARE(text(form, "BarrelWeightText"), fluted + " lbs.");
    QCOMPARE(form.fluteWeight, removed);

    perform(form, click("FlutingOnCheckBox"));
    QVERIFY(!fluteOn->isChecked());
    QCOMPARE(text(form, "BarrelWeightText"), plain + " lbs.");
    QCOMPARE(form.fluteVolume, 0.0);
    QCOMPARE(form.fluteWeight, 0.0);
    // The flutes' weight is shown either way.
    QCOMPARE(text(form, "FluteWeightText"), fluteWeight);

    // The fluted barrel is lighter by what the flutes remove, to the two
    // decimals shown.
    QVERIFY(std::fabs((plain.toDouble() - fluted.toDouble()) - removed) <= 0.01);

    QCOMPARE(rows(form), (QStringList{rowFrom(true, fluted, texts, "0.001924"),
                                      rowFrom(false, plain, texts, "0.001924")}));
    QVERIFY(rows(form).first().startsWith("..*...Weight  = " + fluted + " lbs."));
    QVERIFY(rows(form).last().startsWith("......Weight  = " + plain + " lbs."));
}

void TestCalculator::barrelWeightText_data()
{
    QTest::addColumn<QByteArray>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("weight");

    QTest::newRow("below 10 lb: leading space") << QByteArray("textCylDiameter") << "1.20" << " 5.18";
    QTest::newRow("10 to 100 lb: fills the width") << QByteArray("textCylDiameter") << "2" << "11.82";
    QTest::newRow("100 lb or more: no leading space, wider than the width")
        << QByteArray("textCylDiameter") << "7" << "118.28";
    QTest::newRow("bore wider than the barrel: negative weight") << QByteArray("textBoreSize") << "2" << "-17.68";
    QTest::newRow("empty thread diameter counts as 0") << QByteArray("textThreadDiameter") << "" << " 4.96";
}

void TestCalculator::barrelWeightText()
{
    QFETCH(QByteArray, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, weight);
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, typed.isEmpty() ? clearBox(boxName.constData()) : typeOver(boxName.constData(), typed));
    // These boxes have no handler: nothing is computed before the click.
    QCOMPARE(text(form, "BarrelWeightText"), QString());
    perform(form, click("ComputeBarrelWeight"));

    QCOMPARE(text(form, "BarrelWeightText"), weight + " lbs.");
    const QStringList shown = rows(form);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("......Weight  = " + weight + " lbs........."), qPrintable(shown[0]));
    // The box text goes into the row as it stands, empty included.
    RowTexts texts = templateTexts();
    if (boxName == "textCylDiameter")
        texts.cylDia = typed;
    if (boxName == "textThreadDiameter")
        texts.threadDia = typed;
    if (boxName != "textBoreSize")
        QCOMPARE(shown[0].left(shown[0].size() - 8),
                 rowFrom(false, weight, texts, QString()));
}

void TestCalculator::clearTable()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, Steps{click("ComputeBarrelWeight"), click("varmitTaperOption"), click("FlutingOnCheckBox")});
    if (QTest::currentTestFailed())
        return;
    const QStringList before = rows(form);
    QCOMPARE(before.size(), 3);
    QVERIFY(before[0].startsWith("......Weight  =  5.18 lbs."));
    QVERIFY(before[1].startsWith("......Weight  =  6.09 lbs."));
    QVERIFY(before[2].startsWith("..*...Weight  = "));

    const FormSnapshot state = FormSnapshot::of(form);
    perform(form, click("clearTable"));
    QCOMPARE(rows(form), QStringList());
    const FormSnapshot after = FormSnapshot::of(form);
    QCOMPARE(after.boxTexts, state.boxTexts);
    QCOMPARE(after.checked, state.checked);
    QCOMPARE(after.numbers, state.numbers);
    QCOMPARE(after.readTexts, state.readTexts);

    // Clearing an empty table is harmless.
    perform(form, click("clearTable"));
    QCOMPARE(rows(form), QStringList());

    // The next computation, from the unchanged inputs, is again the top row.
    perform(form, click("ComputeBarrelWeight"));
    QCOMPARE(rows(form), QStringList{before[2]});
}

void TestCalculator::decimalCommaLocale()
{
    const LocaleScope locale(LocaleScope::DecimalComma);
    if (!locale.active())
        QSKIP("no decimal-comma locale installed");
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    QCOMPARE(QByteArray(probe), QByteArray("1,5"));

    CalcForm form;
    QVERIFY(form.Create(nullptr));

    perform(form, click("ComputeBarrelWeight"));
    QCOMPARE(text(form, "BarrelWeightText"), QStringLiteral(" 5.18 lbs."));
    QCOMPARE(text(form, "FluteWeightText"), QStringLiteral("  0.66 lbs."));
    QCOMPARE(text(form, "stiffnessText"), QStringLiteral(" 0.001924 in"));
    QCOMPARE(rows(form), QStringList{workedExampleRow});

    // Only the decimal prefix counts: '5,5' is 5.
    perform(form, typeOver("textCylLength", "5,5"));
    QCOMPARE(form.cylLength, 5.0);
    QCOMPARE(text(form, "textTaperLength"), QStringLiteral(" 22.0"));
    QCOMPARE(text(form, "textBarrelLength"), QStringLiteral(" 27.0"));

    perform(form, typeOver("textCylLength", "5.25"));
    QCOMPARE(form.cylLength, 5.25);
    QCOMPARE(text(form, "textTaperLength"), QStringLiteral(" 21.8"));
    QCOMPARE(text(form, "textBarrelLength"), QStringLiteral(" 27.1"));
    QCOMPARE(text(form, "textFluteLength"), QStringLiteral("27.05"));
    QCOMPARE(text(form, "textMuzDiameter"), QStringLiteral("1.200"));
}

void TestCalculator::oneChangeEventPerEdit_data()
{
    QTest::addColumn<Step>("edit");
    QTest::addColumn<int>("changes"); // of the barrel length box

    QTest::newRow("one character typed") << append("textBarrelLength", "5") << 1;
    QTest::newRow("three characters typed") << append("textBarrelLength", "123") << 3;
    QTest::newRow("one backspace") << backspace("textBarrelLength") << 1;
    QTest::newRow("one character over a selection") << typeOver("textBarrelLength", "3") << 1;
    QTest::newRow("select all alone") << selectAll("textBarrelLength") << 0;
    QTest::newRow("paste over a selection") << paste("textBarrelLength", "30") << 1;
    // A cylinder keystroke writes the barrel box exactly once, at the end of
    // its chain.
    QTest::newRow("one character typed into the cylinder box") << append("textCylLength", "1") << 1;
}

void TestCalculator::oneChangeEventPerEdit()
{
    QFETCH(Step, edit);
    QFETCH(int, changes);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // Connected after the form's own handler, so it runs once that handler
    // has finished; it notes the muzzle diameter box at that moment.
    QStringList muzzleSeen;
    EventSpy counter(form.textBarrelLength->ChangeEvent,
                     [&](WEventData *) { muzzleSeen << text(form, "textMuzDiameter"); });

    perform(form, edit);
    counter.disconnect();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(counter.count(), changes);
    // The form's handler had already rewritten the muzzle box whenever the
    // counter ran.
    for (const QString &muzzle : muzzleSeen)
        QVERIFY2(muzzle != QLatin1String(".825"), qPrintable(muzzle));
}

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
