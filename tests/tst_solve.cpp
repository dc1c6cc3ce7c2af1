// The search for a dimension that gives a chosen weight, on plain values: the
// weight a pasted text gives against the weight formula worked by hand, the
// answers against the closed forms of the formula, the flute count against
// its neighbours, targets out of reach with the weights at the range's ends.
#include "chains.h"
#include "kernels.h"
#include "metric.h"
#include "solve.h"
#include "weightlimit.h"

#include <QTest>

#include <array>
#include <cmath>
#include <limits>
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
    calc::applyGroup(model, {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst});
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
    void extremeSearchesEnd_data();
    void extremeSearchesEnd();
    void limitKeepsTheSide_data();
    void limitKeepsTheSide();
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

// Boxes far beyond any barrel: every search ends within its bound of
// weighings, and answers what its text gives when pasted, or refuses. The
// roots are the quadratic of muzzleDiameterClosedForm with the cylinder at
// 1e11 in, W = 0.276 (4 x 0.7854 c² + 19 x 0.2618 (c² + c m + m²) + 0.7854
// - 0.308² x 0.7854 x 27), worked to 50 digits; there a double steps by
// about 4e-6 in and the weight by about 4e6 lb, so the answer is held to
// 1e-12 of the root and, where no double comes within the tolerance, says
// it is as close as numbers allow.
void TestSolve::extremeSearchesEnd_data()
{
    QTest::addColumn<int>("state"); // 0 start, 1 group 1
    QTest::addColumn<QString>("boxes"); // box=text, space-separated
    QTest::addColumn<int>("what");
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("root"); // NaN where no closed form is checked
    QTest::addColumn<bool>("nearest");
    const auto muzzle = int(calc::SolveFor::muzDiameter);
    const auto cylinder = int(calc::SolveFor::cylDiameter);
    const int found = calc::Solution::found;
    const int unreachable = calc::Solution::unreachable;
    const int noRange = calc::Solution::noRange;
    const double none = std::numeric_limits<double>::quiet_NaN();
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("cylinder 1e11, muzzle for 3e22 lb") << 0 << "cyl=1e11" << muzzle << 3e22 << found
                                                      << 39644278644.664297 << false;
    QTest::newRow("cylinder 1e11, muzzle for 2.5e22 lb: as close as numbers allow")
        << 0 << "cyl=1e11" << muzzle << 2.5e22 << found << 16288126129.957425 << true;
    QTest::newRow("cylinder 1e11, muzzle for 2.24e22 lb") << 0 << "cyl=1e11" << muzzle << 2.24e22 << found
                                                         << 2855231.6023994062 << false;
    QTest::newRow("cylinder 1e11, muzzle for the largest double") << 0 << "cyl=1e11" << muzzle << largest
                                                                  << unreachable << none << false;
    QTest::newRow("cylinder 1e11, cylinder for 3e22 lb, beyond the cylinder") << 0 << "cyl=1e11" << cylinder
                                                                              << 3e22 << unreachable << none << false;
    QTest::newRow("cylinder 1e150, cylinder for 1e300 lb") << 0 << "cyl=1e150" << cylinder << 1e300 << found << none
                                                           << false;
    QTest::newRow("cylinder 1e308: weights beyond a double") << 0 << "cyl=1e308" << muzzle << 5.0 << noRange << none
                                                             << false;
    QTest::newRow("bore -1e308 to the largest cylinder: a range wider than a double")
        << 0 << "bore=-1e308 cyl=1.7976931348623157e308" << cylinder << 1e300 << noRange << none << false;
    QTest::newRow("bore -1e150, cylinder 1e150") << 0 << "bore=-1e150 cyl=1e150" << cylinder << 1e300 << unreachable
                                                 << none << false;
    QTest::newRow("cylinder nan") << 0 << "cyl=nan" << muzzle << 5.0 << noRange << none << false;
    QTest::newRow("cylinder inf") << 0 << "cyl=inf" << muzzle << 5.0 << noRange << none << false;
    QTest::newRow("cylinder negative") << 0 << "cyl=-5" << muzzle << 5.0 << noRange << none << false;
    QTest::newRow("flute width the least double, count for 4.6 lb")
        << 0 << "width=4.9e-324" << int(calc::SolveFor::numFlutes) << 4.6 << unreachable << none << false;
    QTest::newRow("cylinder and muzzle 1e150, flute depth for 1e300 lb")
        << 0 << "cyl=1e150 muz=1e150" << int(calc::SolveFor::fluteDepth) << 1e300 << unreachable << none << false;
    QTest::newRow("barrel 1e300, flute length for 5 lb") << 0 << "barrel=1e300" << int(calc::SolveFor::fluteLength)
                                                         << 5.0 << unreachable << none << false;
    QTest::newRow("group 1, barrel 1e300, taper for 6.5 lb") << 1 << "barrel=1e300" << int(calc::SolveFor::taperLength)
                                                             << 6.5 << found << none << false;
    QTest::newRow("template, muzzle for the least double") << 0 << "" << muzzle << 5e-324 << unreachable << none
                                                           << false;
    QTest::newRow("template, muzzle for 1e300 lb") << 0 << "" << muzzle << 1e300 << unreachable << none << false;
}

void TestSolve::extremeSearchesEnd()
{
    QFETCH(int, state);
    QFETCH(QString, boxes);
    QFETCH(int, what);
    QFETCH(double, target);
    QFETCH(int, kind);
    QFETCH(double, root);
    QFETCH(bool, nearest);
    calc::FormState s = state == 0 ? startState() : groupOneState();
    const std::pair<const char *, calc::InputBox> names[] = {
        {"barrel", calc::inBarrelLength}, {"bore", calc::inBoreSize},       {"cyl", calc::inCylDiameter},
        {"muz", calc::inMuzDiameter},     {"width", calc::inFluteWidth},
    };
    for (const QString &pair : boxes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        bool known = false;
        for (const auto &[n, box] : names)
            if (name == QLatin1String(n)) {
                s.texts[box] = pair.section(QLatin1Char('='), 1).toStdString();
                known = true;
            }
        QVERIFY2(known, qPrintable(pair));
    }
    const auto choice = calc::SolveFor(what);
    const calc::Solution solution = calc::solveForWeight(s, choice, target);
    QCOMPARE_LE(solution.weighings, calc::weighingLimit(choice));
    QCOMPARE(int(solution.kind), kind);
    QCOMPARE(solution.nearest, nearest);
    const std::string label = "Muzzle Diameter";
    const calc::SolveTexts texts = calc::describe(solution, choice, label, s.fluteOn, calc::inchesPounds);
    QCOMPARE(texts.canApply, kind == calc::Solution::found);
    if (kind != calc::Solution::found) {
        QVERIFY(!texts.note.empty());
        return;
    }
    const double pasted =
        calc::weightAfterPaste(s, calc::boxOf(choice), solution.text, s.fluteOn || calc::isFluteChoice(choice));
    QCOMPARE(pasted, solution.weight);
    if (nearest) {
        QCOMPARE_GT(std::fabs(pasted - target), calc::weightTolerance);
        QCOMPARE(texts.note, "As close as numbers allow at this " + label + ".");
    } else {
        QCOMPARE_LE(std::fabs(pasted - target), calc::weightTolerance);
        QVERIFY(texts.note.empty() || calc::isFluteChoice(choice));
    }
    if (!std::isnan(root))
        QCOMPARE_LE(std::fabs(solution.value - root), 1e-12 * root);
}

void TestSolve::limitKeepsTheSide_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<bool>("metric");
    QTest::newRow("muzzle, inches") << int(calc::SolveFor::muzDiameter) << false;
    QTest::newRow("muzzle, millimetres") << int(calc::SolveFor::muzDiameter) << true;
    QTest::newRow("flute length, inches") << int(calc::SolveFor::fluteLength) << false;
    QTest::newRow("cylinder, millimetres") << int(calc::SolveFor::cylDiameter) << true;
}

// Targets a few thousandths of a pound apart, each answered nearest and then
// kept to either side: the kept answer weighs on its side, and the answer one
// last decimal nearer the nearest one does not; some nearest answers lie on
// the wrong side, so the steps are taken.
void TestSolve::limitKeepsTheSide()
{
    QFETCH(int, what);
    QFETCH(bool, metric);
    const auto choice = calc::SolveFor(what);
    const calc::FormState state = startState();
    const bool fluted = calc::isFluteChoice(choice);
    const auto weigh = [&](const std::string &text) {
        const double inches = metric ? calc::TextToNumber(text) / calc::mmPerInch : calc::TextToNumber(text);
        return calc::weightAfterPaste(state, calc::boxOf(choice), metric ? QString::number(inches, 'f', 6).toStdString() : text,
                                      fluted);
    };
    int stepped = 0;
    for (int i = 0; i < 12; ++i) {
        const double target = 4.90 + 0.0137 * i;
        calc::Solution nearest = calc::solveForWeight(state, choice, target);
        if (metric)
            nearest = calc::inMillimetres(state, choice, nearest);
        QCOMPARE(nearest.kind, calc::Solution::found);
        for (const calc::WeightLimit limit : {calc::WeightLimit::notOver, calc::WeightLimit::notUnder}) {
            const calc::LimitedSolution kept = calc::keepTo(state, choice, target, nearest, limit, metric);
            QVERIFY(kept.kept);
            const double weight = weigh(kept.solution.text);
            QCOMPARE(kept.solution.weight, weight);
            QVERIFY2(calc::keepsTo(limit, weight, target), kept.solution.text.c_str());
            if (kept.solution.text == nearest.text)
                continue;
            ++stepped;
            const double step = metric ? 0.01 : 0.0001;
            const double shown = calc::TextToNumber(kept.solution.text);
            const double back = shown + (shown > calc::TextToNumber(nearest.text) ? -step : step);
            const std::string backText = QString::number(back, 'f', metric ? 2 : 4).toStdString();
            QVERIFY2(!calc::keepsTo(limit, weigh(backText), target), backText.c_str());
        }
    }
    QVERIFY(stepped > 0);
}

QTEST_GUILESS_MAIN(TestSolve)
#include "tst_solve.moc"
