// The class rules' envelopes and weight limits as the rules state them, the
// check's verdict, worst station and margin, the weight left; a blank and
// its chips; the chamber wall against Lame's closed form.
#include "classrules.h"
#include "Figures.h"
#include "materials.h"
#include "shopfigures.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// Matches the listed name exactly and hands back a reference into the list itself, so the result
// is good only while that list lives. An unknown name gives a default rule instead of a crash, and
// the caller's comparisons have to catch it.
const calc::ClassRule &rule(const char *name)
{
    for (const calc::ClassRule &r : calc::listedClassRules())
        if (r.name == name)
            return r;
    // Static, because the function returns a reference that must outlive the call.
    static const calc::ClassRule none;
    return none;
}

// The study's barrel: 1.5 in for 4 in, a taper to 0.8 in at 20 in, 0.8 in to 22 in.
const calc::Contour study{{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};

} // namespace

// Test columns carry their values as variants, so both types are declared to the meta-type system
// before check_data() and check() use them.
Q_DECLARE_METATYPE(calc::Contour)
Q_DECLARE_METATYPE(calc::ClassRule)

class ClassRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Compares order as well as spelling: adding, renaming or moving a rule fails here, and the
    // other tests look rules up by these same strings.
    void listed()
    {
        QStringList names;
        for (const calc::ClassRule &r : calc::listedClassRules())
            names << QString::fromStdString(r.name);
        QCOMPARE(names, QStringList({"Heavy Varmint (NBRSA, WBSF)", "Light Varmint (NBRSA, IBS)",
                                     "Varmint for Score (IBS)", "Hunter (IBS)", "F-TR (with bipod)", "F-Open",
                                     "F-Standard", "PRS Sportsman Division"}));
    }

    // 1.250 for 5 in, then 1.250 - (0.350 / 24)(x - 5): to 1e-9.
    void envelope_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("diameter");
        QTest::newRow("bolt face") << "Heavy Varmint (NBRSA, WBSF)" << 0.0 << 1.25;
        QTest::newRow("5 in") << "Heavy Varmint (NBRSA, WBSF)" << 5.0 << 1.25;
        // Five inches down the taper: 1.25 - 0.35 * 5 / 24 = 1.1770833.
        QTest::newRow("10 in") << "Heavy Varmint (NBRSA, WBSF)" << 10.0 << 1.1770833333333333;
        QTest::newRow("20 in") << "Heavy Varmint (NBRSA, WBSF)" << 20.0 << 1.03125;
        QTest::newRow("29 in") << "Heavy Varmint (NBRSA, WBSF)" << 29.0 << 0.9;
        // The last segment's slope carries on beyond its end point: 1.25 - 0.35 * 26.4 / 24 =
        // 0.865, not a constant 0.9.
        QTest::newRow("past 29 in, on the line") << "Heavy Varmint (NBRSA, WBSF)" << 31.4 << 0.865;
        QTest::newRow("Varmint for Score, 20 in") << "Varmint for Score (IBS)" << 20.0 << 1.03125;
        // The 15 in and 26 in rows lose 0.25 in over 11 in. That slope traced back reaches 1.25 at
        // 4 in, so this row checks that the limit stays flat ahead of the taper.
        QTest::newRow("Hunter, 2 in") << "Hunter (IBS)" << 2.0 << 1.25;
        QTest::newRow("Hunter, 15 in") << "Hunter (IBS)" << 15.0 << 1.0;
        QTest::newRow("Hunter, 26 in") << "Hunter (IBS)" << 26.0 << 0.75;
    }
    void envelope()
    {
        QFETCH(QString, rule);
        QFETCH(double, x);
        QFETCH(double, diameter);
        // The fetched local named rule hides the lookup function, hence the leading ::.
        const double allowed = calc::allowedDiameter(::rule(rule.toUtf8().constData()), x);
        QVERIFY2(std::abs(allowed - diameter) <= 1e-9, pair(allowed, diameter));
    }

    void weightLimits_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("pounds");
        QTest::newRow("Heavy Varmint") << "Heavy Varmint (NBRSA, WBSF)" << 13.5;
        QTest::newRow("Light Varmint") << "Light Varmint (NBRSA, IBS)" << 10.5;
        QTest::newRow("Varmint for Score") << "Varmint for Score (IBS)" << 13.5;
        QTest::newRow("Hunter") << "Hunter (IBS)" << 10.0;
        // Limits given in kilograms are held in pounds, at 0.45359237 kg to the pound: 8.25 kg is
        // about 18.188 lb. The 1e-12 tolerance below rejects a limit rounded to a few decimals.
        QTest::newRow("F-TR, 8.25 kg") << "F-TR (with bipod)" << 8.25 / 0.45359237;
        QTest::newRow("F-Open, 10 kg") << "F-Open" << 10 / 0.45359237;
        QTest::newRow("F-Standard, 8 kg") << "F-Standard" << 8 / 0.45359237;
        QTest::newRow("PRS Sportsman") << "PRS Sportsman Division" << 13.0;
    }
    void weightLimits()
    {
        QFETCH(QString, rule);
        QFETCH(double, pounds);
        const calc::ClassRule &r = ::rule(rule.toUtf8().constData());
        QVERIFY2(std::abs(r.rifleWeight - pounds) <= 1e-12, pair(r.rifleWeight, pounds));
        // The weight left is the limit less the barrel and the parts.
        const calc::ClassVerdict v = calc::checkClass(r, {{20, 0.9, 0.8}}, 4.0, 3.5);
        QVERIFY(v.limited);
        QVERIFY2(std::abs(v.weightLeft - (pounds - 7.5)) <= 1e-12, pair(v.weightLeft, pounds - 7.5));
        // A rule may limit weight alone; the verdict then still counts as limited but reports no
        // envelope.
        QCOMPARE(v.envelope, !r.envelope.empty());
    }

    // Pass or fail, and where the margin is least.
    void check_data()
    {
        QTest::addColumn<calc::ClassRule>("rule");
        QTest::addColumn<calc::Contour>("contour");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<double>("station");
        QTest::addColumn<double>("margin");
        const calc::ClassRule &heavy = rule("Heavy Varmint (NBRSA, WBSF)");
        // The margin is allowed less actual diameter, 1.25 - 1.5 = -0.25. It is the same all along
        // the first 4 in, and the earliest station is the one reported.
        QTest::newRow("the study fails at the breech") << heavy << study << false << 0.0 << -0.25;
        // A barrel exactly on the line has zero margin everywhere, which passes; the tie again
        // goes to station 0.
        QTest::newRow("turned to the line")
            << heavy << calc::Contour{{5, 1.25, 1.25}, {24, 1.25, 0.9}} << true << 0.0 << 0.0;
        // At 26 in the line allows 0.94375, so the margin is -0.15625.
        QTest::newRow("a straight 1.1 in, least at the muzzle")
            << heavy << calc::Contour{{26, 1.1, 1.1}} << false << 26.0 << (1.25 - 0.35 / 24 * 21) - 1.1;
        // Two diameters meet at 8 in, where 1.20625 is allowed. The 1.2 side clears it by 0.00625
        // and the 1.25 side exceeds it by 0.04375, so both sides of a step must be tried.
        QTest::newRow("a step over the line") << heavy << calc::Contour{{8, 1.2, 1.2}, {18, 1.25, 0.85}} << false
                                              << 8.0 << (1.25 - 0.35 / 24 * 3) - 1.25;
        // Both ends of the section clear the rule by 0.15; only the dip at 10 in, 1.1 - 1.15,
        // fails. Checking section ends alone would miss it.
        QTest::newRow("a rule's point inside a section")
            << calc::ClassRule{"Own", {{0, 1.3}, {10, 1.1}, {20, 1.3}}, 0} << calc::Contour{{20, 1.15, 1.15}}
            << false << 10.0 << -0.05;
        QTest::newRow("no envelope") << rule("F-Open") << study << true << 0.0 << 0.0;
    }
    void check()
    {
        QFETCH(calc::ClassRule, rule);
        QFETCH(calc::Contour, contour);
        QFETCH(bool, pass);
        QFETCH(double, station);
        QFETCH(double, margin);
        // At 6.0 lb with no other parts the rifle is far below the limits of the listed rules used
        // here, so their verdicts rest on shape alone.
        const calc::ClassVerdict v = calc::checkClass(rule, contour, 6.0, 0.0);
        QCOMPARE(v.pass, pass);
        QVERIFY2(std::abs(v.worstStation - station) <= 1e-9, pair(v.worstStation, station));
        QVERIFY2(std::abs(v.margin - margin) <= 1e-9, pair(v.margin, margin));
    }

    void overWeight()
    {
        // Within the envelope, but the parts leave the rifle 0.5 lb over.
        const calc::ClassVerdict v =
            calc::checkClass(rule("Light Varmint (NBRSA, IBS)"), {{5, 1.2, 1.2}, {20, 1.2, 0.9}}, 5.0, 6.0);
        // The positive margin below shows that weight alone fails this barrel: 10.5 - 5.0 - 6.0 =
        // -0.5.
        QVERIFY(!v.pass);
        QVERIFY(v.margin > 0);
        QCOMPARE(v.weightLeft, -0.5);
    }

    // A rule of the shop's own, typed as "x diameter" pairs.
    void ownEnvelope_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("points");
        QTest::newRow("three points") << "0 1.25, 5 1.25, 29 0.9" << "" << 3;
        QTest::newRow("semicolons, spaces") << " 0 1.3 ;4 1.3;  26 .75 " << "" << 3;
        // Empty text is accepted, not refused: no reason and no points.
        QTest::newRow("empty: no envelope") << "" << "" << 0;
        QTest::newRow("odd count")
            << "0 1.25, 5" << "Each point of the envelope is two numbers, \"x diameter\"." << 0;
        QTest::newRow("a word")
            << "0 one" << "The envelope is pairs of numbers, \"x diameter\", separated by commas." << 0;
        // The comma separates points, so this reads as "0 1" followed by a lone 25 and gets the
        // odd-count message, not the one for a word.
        QTest::newRow("a decimal comma")
            << "0 1,25" << "Each point of the envelope is two numbers, \"x diameter\"." << 0;
        QTest::newRow("backwards")
            << "5 1.25, 0 1.25" << "The envelope's points must go forward from the bolt face." << 0;
        QTest::newRow("no diameter")
            << "0 0" << "An envelope point lies before the bolt face or has no diameter." << 0;
    }
    void ownEnvelope()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(int, points);
        std::vector<calc::EnvelopePoint> read;
        QCOMPARE(QString::fromStdString(calc::envelopeReason(text.toStdString(), read)), reason);
        // A refused text must leave no points behind, even when its first pair was good, as in "0
        // 1.25, 5".
        QCOMPARE(static_cast<int>(read.size()), points);
        if (reason.isEmpty()) {
            // Written and read back exactly.
            std::vector<calc::EnvelopePoint> again;
            QVERIFY(calc::envelopeReason(calc::envelopeText(read), again).empty());
            // Compared with exact equality, so envelopeText() must write enough digits to restore
            // each double.
            QVERIFY(again == read);
        }
    }

    // Lame: 62,000 psi in a 0.470 in chamber inside a 1.250 in shank.
    void chamber()
    {
        // At the bore the hoop stress is p (D^2 + d^2) / (D^2 - d^2): 62000 * 1.7834 / 1.3416 =
        // 82417 psi.
        const double hoop = calc::hoopStress(62000, 0.470, 1.250);
        QVERIFY2(std::abs(hoop - 82417) < 0.5, pair(hoop, 82417));
        // The same formula solved for D: 0.470 * sqrt((90000 + 62000) / (90000 - 62000)) = 1.095
        // in.
        const double od = calc::leastOuterDiameter(62000, 90000, 0.470);
        QVERIFY2(std::abs(od - 1.095) < 0.0005, pair(od, 1.095));
        // The stress at that diameter is the allowable one.
        QVERIFY2(std::abs(calc::hoopStress(62000, 0.470, od) - 90000) < 1e-6,
                 pair(calc::hoopStress(62000, 0.470, od), 90000));
        // With the allowable stress equal to the pressure the divisor is zero: no wall is thick
        // enough, and the answer is NaN, not a huge diameter.
        QVERIFY(std::isnan(calc::leastOuterDiameter(62000, 62000, 0.470)));
    }

    void blank()
    {
        calc::ShopContour c;
        c.sections = {{28, 1.2, 1.2}};
        c.bore = 0.3;
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        const double area = std::numbers::pi / 4;
        const calc::BlankFit fit = calc::blankFit(c, f, calc::steel, 1.25, 30);
        QVERIFY(fit.fits);
        // The blank is 2 in longer than the contour but only 1 in is left, as one inch is held
        // back for facing.
        QVERIFY2(std::abs(fit.lengthLeft - 1.0) < 1e-12, pair(fit.lengthLeft, 1.0));
        // The bore's 0.09 comes off both volumes, so the blank counts as already bored. The full
        // 30 in is used, faced inch included: pi/4 * (44.175 - 37.8) * 0.276 = 1.382 lb.
        const double chips = area * ((1.25 * 1.25 - 0.09) * 30 - (1.44 - 0.09) * 28) * 0.276;
        QVERIFY2(std::abs(fit.chipWeight - chips) < 1e-9, pair(fit.chipWeight, chips));
        // Too short once the muzzle end is faced, or too thin.
        QVERIFY(!calc::blankFit(c, f, calc::steel, 1.25, 28.5).fits);
        // 1.1875 in is under the contour's 1.2 in; the 28.5 in blank above is longer than the
        // barrel but lacks the inch for facing.
        QVERIFY(!calc::blankFit(c, f, calc::steel, 1.1875, 30).fits);
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(ClassRulesTest)
#include "tst_classrules.moc"
