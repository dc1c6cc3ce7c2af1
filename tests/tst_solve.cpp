// The search for a dimension that gives a chosen weight, on plain values: the
// weight a pasted text gives against the weight formula worked by hand, the
// answers against the closed forms of the formula, the flute count against
// its neighbours, targets out of reach with the weights at the range's ends.
#include "chains.h"
#include "solve.h"

#include <QTest>

#include <array>
#include <cmath>
#include <string>

namespace {

using Texts = std::array<std::string, calc::inputBoxes>;

// The boxes as the window first shows them.
Texts templateTexts()
{
    return {"27.0", ".308", "1.0", "5.0", "19.0", "1.00", "1.20", ".825", "6", ".219", ".125", "18.0"};
}

// The form right after start: only the barrel length member is set.
calc::FormState startState(bool fluteOn = false)
{
    calc::FormState state;
    state.texts = templateTexts();
    state.numbers[calc::inBarrelLength] = 27.0;
    state.fluteOn = fluteOn;
    return state;
}

// The form after a click on the first barrel group.
calc::FormState groupOneState()
{
    calc::BoxModel model(templateTexts());
    model.Number(calc::inBarrelLength) = 27.0;
    calc::applyGroup(model, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::tapered});
    return calc::stateOf(model);
}

} // namespace

class TestSolve : public QObject {
    Q_OBJECT

private slots:
    void pastedWeight_data();
    void pastedWeight();
    void muzzleDiameterClosedForm_data();
    void muzzleDiameterClosedForm();
    void answersGiveTheTarget_data();
    void answersGiveTheTarget();
    void fluteCountNeighbours_data();
    void fluteCountNeighbours();
    void outOfReach_data();
    void outOfReach();
    void noRangeToSearch();
    void badTargets_data();
    void badTargets();
    void stateLeftAlone();
};

// Weights worked by hand from the volume formula, 0.276 lb/in³:
// ((cyl² 0.7854 (cylLen - thread)) + (cyl² + cyl muz + muz²) taper 0.2618
//  + thread² 0.7854 threadLen - bore² 0.7854 barrel - flutes) 0.276.
void TestSolve::pastedWeight_data()
{
    QTest::addColumn<int>("state"); // 0 start, 1 group 1
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fluteOn");
    QTest::addColumn<double>("weight");
    QTest::newRow("start, template muzzle") << 0 << int(calc::inMuzDiameter) << ".825" << false << 5.1806601704088;
    QTest::newRow("start, thinnest muzzle") << 0 << int(calc::inMuzDiameter) << "0.408" << false << 3.7877904763776;
    QTest::newRow("start, six flutes on") << 0 << int(calc::inNumFlutes) << "6" << true << 4.5180645560712;
    QTest::newRow("start, five flutes on") << 0 << int(calc::inNumFlutes) << "5" << true << 4.6284971584608;
    // The taper chain rewrites the barrel length (25.0) and, through the
    // group's rate, the muzzle (1.25 - 0.325/22 x 20, typed 0.955).
    QTest::newRow("group 1, taper 22") << 1 << int(calc::inTaperLength) << "22" << false << 6.6983690939088;
    QTest::newRow("group 1, taper 20") << 1 << int(calc::inTaperLength) << "20" << false << 6.3586489797600;
}

void TestSolve::pastedWeight()
{
    QFETCH(int, state);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(bool, fluteOn);
    QFETCH(double, weight);
    const calc::FormState s = state == 0 ? startState() : groupOneState();
    QCOMPARE_LE(std::fabs(calc::weightAfterPaste(s, calc::InputBox(box), text.toStdString(), fluteOn) - weight),
                1e-9);
}

// With no chain on the muzzle box the weight is a quadratic in the muzzle
// diameter m: W = W0 + 0.276 x 19 x 0.2618 (1.2 m + m²), W0 the weight at m
// = 0. Its root for 5.00 lb is m = 0.7780539965381456.
void TestSolve::muzzleDiameterClosedForm_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("root");
    QTest::newRow("5.00 lb") << 5.0 << 0.7780539965381456;
    QTest::newRow("template weight") << 5.1806601704088 << 0.825;
}

void TestSolve::muzzleDiameterClosedForm()
{
    QFETCH(double, target);
    QFETCH(double, root);
    const calc::Solution s = calc::solveForWeight(startState(), calc::SolveFor::muzDiameter, target);
    QCOMPARE(s.kind, calc::Solution::found);
    QCOMPARE_LE(std::fabs(s.value - root), calc::lengthTolerance);
    QCOMPARE_LE(std::fabs(s.weight - target), calc::weightTolerance);
    QCOMPARE(s.text, calc::answerText(calc::SolveFor::muzDiameter, s.value));
}

void TestSolve::answersGiveTheTarget_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("what");
    QTest::addColumn<double>("target");
    QTest::newRow("group 1, taper for 6.36") << 1 << int(calc::SolveFor::taperLength) << 6.36;
    QTest::newRow("group 1, taper for 6.00") << 1 << int(calc::SolveFor::taperLength) << 6.00;
    QTest::newRow("group 1, muzzle for 6.50") << 1 << int(calc::SolveFor::muzDiameter) << 6.50;
    QTest::newRow("group 1, cylinder for 6.00") << 1 << int(calc::SolveFor::cylDiameter) << 6.00;
    QTest::newRow("start, flute depth for 4.90") << 0 << int(calc::SolveFor::fluteDepth) << 4.90;
    QTest::newRow("start, flute length for 4.80") << 0 << int(calc::SolveFor::fluteLength) << 4.80;
    QTest::newRow("group 1, flute length for 6.20") << 1 << int(calc::SolveFor::fluteLength) << 6.20;
}

void TestSolve::answersGiveTheTarget()
{
    QFETCH(int, state);
    QFETCH(int, what);
    QFETCH(double, target);
    const calc::FormState s = state == 0 ? startState() : groupOneState();
    const auto choice = calc::SolveFor(what);
    const calc::Solution solution = calc::solveForWeight(s, choice, target);
    QCOMPARE(solution.kind, calc::Solution::found);
    const double pasted = calc::weightAfterPaste(s, calc::boxOf(choice), solution.text, s.fluteOn || calc::isFluteChoice(choice));
    QCOMPARE_LE(std::fabs(pasted - target), calc::weightTolerance);
    const calc::SearchRange range = *calc::searchRange(s, choice);
    QVERIFY(solution.value >= range.low && solution.value <= range.high);
}

// Each flute takes 0.4001181246 in³ x 0.276 lb/in³ off the template's
// 5.1806601704 lb; 4.60 lb lies between 5 flutes (4.6285) and 6 (4.5181).
void TestSolve::fluteCountNeighbours_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("note");
    QTest::newRow("4.60 lb: 5, then 6") << 4.60 << "5" << "6" << "5 flutes give 4.63 lbs., 6 flutes 4.52 lbs.";
    QTest::newRow("4.55 lb: 6, then 5") << 4.55 << "6" << "5" << "5 flutes give 4.63 lbs., 6 flutes 4.52 lbs.";
    QTest::newRow("5.10 lb: 1, then 0") << 5.10 << "1" << "0" << "0 flutes give 5.18 lbs., 1 flute 5.07 lbs.";
}

void TestSolve::fluteCountNeighbours()
{
    QFETCH(double, target);
    QFETCH(QString, answer);
    QFETCH(QString, other);
    QFETCH(QString, note);
    const calc::Solution s = calc::solveForWeight(startState(), calc::SolveFor::numFlutes, target);
    QCOMPARE(s.kind, calc::Solution::found);
    QCOMPARE(QString::fromStdString(s.text), answer);
    QCOMPARE(QString::fromStdString(s.otherText), other);
    QVERIFY((s.weight - target) * (s.otherWeight - target) <= 0);
    const calc::SolveTexts texts = calc::describe(s, calc::SolveFor::numFlutes, "Number of Flutes", false,
                                                  calc::inchesPounds);
    QCOMPARE(QString::fromStdString(texts.note), note + QStringLiteral("\nFlute on is not checked: Apply checks it."));
}

// The muzzle runs from the bore plus two walls (0.408) to the cylinder
// (1.2): 3.7877904763776 to 6.8409859529088 lb. At most 11 flutes of 0.219
// fit round the 0.825 muzzle: 3.9659 lb with 11, 5.1807 with none.
void TestSolve::outOfReach_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("lightest");
    QTest::addColumn<double>("heaviest");
    QTest::addColumn<QString>("note");
    QTest::newRow("muzzle, too heavy") << int(calc::SolveFor::muzDiameter) << 7.5 << 3.7877904763776
                                       << 6.8409859529088
                                       << "Out of reach: Muzzle Diameter from 0.4080 to 1.2000 in\ngives 3.79 to 6.84 lbs.";
    QTest::newRow("muzzle, too light") << int(calc::SolveFor::muzDiameter) << 1.0 << 3.7877904763776
                                       << 6.8409859529088
                                       << "Out of reach: Muzzle Diameter from 0.4080 to 1.2000 in\ngives 3.79 to 6.84 lbs.";
    QTest::newRow("flute count, too light") << int(calc::SolveFor::numFlutes) << 3.5 << 3.9659015441232
                                            << 5.1806601704088
                                            << "Out of reach: Number of Flutes from 0 to 11\ngives 3.97 to 5.18 lbs.";
}

void TestSolve::outOfReach()
{
    QFETCH(int, what);
    QFETCH(double, target);
    QFETCH(double, lightest);
    QFETCH(double, heaviest);
    QFETCH(QString, note);
    const auto choice = calc::SolveFor(what);
    const calc::Solution s = calc::solveForWeight(startState(), choice, target);
    QCOMPARE(s.kind, calc::Solution::unreachable);
    QCOMPARE_LE(std::fabs(s.lightest - lightest), 1e-9);
    QCOMPARE_LE(std::fabs(s.heaviest - heaviest), 1e-9);
    const std::string label = choice == calc::SolveFor::numFlutes ? "Number of Flutes" : "Muzzle Diameter";
    const calc::SolveTexts texts = calc::describe(s, choice, label, false, calc::inchesPounds);
    QCOMPARE(QString::fromStdString(texts.note), note);
    QVERIFY(!texts.canApply);
    QVERIFY(texts.answer.empty());
}

void TestSolve::noRangeToSearch()
{
    // A thread length beyond a double gives no weight at all.
    calc::FormState huge = startState();
    huge.texts[calc::inThreadLength] = "1e400";
    QCOMPARE(calc::solveForWeight(huge, calc::SolveFor::muzDiameter, 5.0).kind, calc::Solution::noRange);
    QCOMPARE(calc::describe({}, calc::SolveFor::muzDiameter, "Muzzle Diameter", false, calc::inchesPounds).note,
             std::string("The boxes leave no range to search for the Muzzle Diameter."));

    QVERIFY(!calc::isOffered(calc::SolveFor::taperLength, startState()));
    QCOMPARE(calc::solveForWeight(startState(), calc::SolveFor::taperLength, 5.0).kind, calc::Solution::noRange);
    QVERIFY(calc::isOffered(calc::SolveFor::taperLength, groupOneState()));
    QVERIFY(calc::isOffered(calc::SolveFor::muzDiameter, startState()));
}

void TestSolve::badTargets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("beyond a double") << "1e400" << false;
    QTest::newRow("trailing letters") << "10.5lb" << false;
    QTest::newRow("word") << "inf" << false;
    QTest::newRow("plain") << "10.5" << true;
    QTest::newRow("spaces round it") << " 13.5 " << true;
}

void TestSolve::badTargets()
{
    QFETCH(QString, text);
    QFETCH(bool, good);
    QCOMPARE(calc::targetWeight(text.toStdString()).has_value(), good);
}

// The search works on its own copy: the state it was given is as it was.
void TestSolve::stateLeftAlone()
{
    const calc::FormState before = groupOneState();
    const calc::FormState state = before;
    for (const calc::SolveFor what : calc::solveChoices)
        calc::solveForWeight(state, what, 6.0);
    QVERIFY(state.texts == before.texts);
    QVERIFY(state.numbers == before.numbers);
}

QTEST_GUILESS_MAIN(TestSolve)
#include "tst_solve.moc"
