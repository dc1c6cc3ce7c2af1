// A shop contour's weight, flutes, device and Barrel Details figures, held
// to closed forms, to a published study's barrel and to a model of the
// test's own: exact transfer matrices of 1600 uniform slices (Krylov
// functions), clamped at the breech, the tuner a point mass in the free
// end's shear, whose roots are stated below as literals; and annular-sector
// flutes integrated here.
#include "Figures.h"
#include "materials.h"
#include "SampleBarrel.h"
#include "shopcontour.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The study's barrel: 1.5 in for 4 in, a straight taper to 0.8 in at 20 in,
// 0.8 in straight to 22 in, a .243 bore.
calc::ShopContour study()
{
    calc::ShopContour c;
    c.name = "Study";
    c.sections = {{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};
    c.bore = 0.243;
    return c;
}

// Its fluted version: six flutes from 4 in to 20 in, 0.25 in deep at 4 in
// tapering to 0.10 in at 20 in.
calc::FluteRun fluted(double width)
{
    return {6, width, 4, 20, 0.25, 0.10};
}

// Six annular sectors 30 degrees wide, depth d below the surface R:
// 6 (pi/12) (R^2 - (R - d)^2), by Simpson's rule over 4..20 in.
double sectorFluteWeight(double density)
{
    const int n = 2000;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double x = 4 + 16.0 * i / n;
        const double R = 0.75 - (0.35 / 16) * (x - 4), d = 0.25 - (0.15 / 16) * (x - 4);
        const double area = 6 * (pi / 12) * (R * R - (R - d) * (R - d));
        sum += area * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
    }
    return sum * (16.0 / n) / 3 * density;
}

// A uniform tube: 1.0 in over a 0.3 in bore, 24 in, the shop's steel.
calc::ShopContour tube()
{
    calc::ShopContour c;
    c.sections = {{24, 1.0, 1.0}};
    c.bore = 0.3;
    return c;
}

} // namespace

class ContourTest : public QObject {
    Q_OBJECT

private slots:
    // The frustums' volumes, less the bore, at 0.276 lb/in^3: 6.675267437 lb.
    void studyWeight()
    {
        const calc::ContourFigures f = calc::contourFigures(study(), calc::steel);
        QVERIFY2(f.valid, f.reason.c_str());
        QVERIFY2(near(f.weight, 6.675, 0.003), pair(f.weight, 6.675));
        QVERIFY2(near(f.weight, 6.675267437, 1e-9), pair(f.weight, 6.675267437));
        QCOMPARE(f.fluteWeight, 0.0);
        QCOMPARE(f.length, 22.0);
        // The first moment of the frustums over their volume.
        QVERIFY2(near(f.balancePoint, 8.3782989, 1e-7), pair(f.balancePoint, 8.3782989));
    }

    void studyFlutes()
    {
        // The sector model holds the study's figure.
        QVERIFY2(std::abs(sectorFluteWeight(0.276) - 1.231) < 0.0005, pair(sectorFluteWeight(0.276), 1.231));
        // The program's round cutters of the nearest shape, 0.30 in wide (the
        // 30-degree chord at the run's middle radius), take out less than
        // the sectors (a round bottom, straight sides) but most of it.
        calc::ShopContour c = study();
        c.flutes = fluted(0.30);
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        QVERIFY2(f.valid, f.reason.c_str());
        QVERIFY2(f.fluteWeight < 1.231 && f.fluteWeight > 0.8, pair(f.fluteWeight, 1.231));
        QVERIFY2(near(f.weight, 6.675267437 - f.fluteWeight, 1e-9), pair(f.weight, 6.675267437 - f.fluteWeight));
        qInfo("round-cutter flutes, 0.30 in wide: %.4f lb (sectors: %.4f lb)", f.fluteWeight,
              sectorFluteWeight(0.276));
        // A tapering depth takes out less than its deeper end throughout and
        // more than its shallower.
        c.flutes.endDepth = 0.25;
        const double deep = calc::contourFigures(c, calc::steel).fluteWeight;
        c.flutes.startDepth = c.flutes.endDepth = 0.10;
        const double shallow = calc::contourFigures(c, calc::steel).fluteWeight;
        QVERIFY2(shallow < f.fluteWeight && f.fluteWeight < deep, pair(f.fluteWeight, 0.5 * (deep + shallow)));
        // Flutes weaken the beam.
        QVERIFY(f.tipDeflection > calc::contourFigures(study(), calc::steel).tipDeflection);
    }

    // The twelve boxes' barrel as a contour gives Barrel Details' figures.
    void boxesAgree_data()
    {
        QTest::addColumn<bool>("fluted");
        QTest::addColumn<double>("fluteEnd");
        QTest::newRow("plain") << false << 1.5;
        QTest::newRow("fluted") << true << 1.5;
        QTest::newRow("fluted to the breech face") << true << 0.0;
    }
    void boxesAgree()
    {
        QFETCH(bool, fluted);
        QFETCH(double, fluteEnd);
        calc::DetailsInput in = samples::openingBarrel();
        in.barrelLength = in.cylLength + in.taperLength;
        in.fluted = fluted;
        in.fluteEnd = fluteEnd;
        in.fluteLength = fluteEnd == 0 ? 30.0 : in.fluteLength;
        const calc::DetailsFigures d = calc::barrelDetails(in);
        const calc::ContourFigures c = calc::contourFigures(calc::contourFromBoxes(in), in.material);
        QVERIFY2(d.valid && c.valid, (d.reason + c.reason).c_str());
        const std::pair<double, double> figures[] = {
            {c.weight, d.weight},           {c.firstFrequency, d.firstFrequency},
            {c.secondFrequency, d.secondFrequency}, {c.tipDeflection, d.tipDeflection},
            {c.sag, d.sag},                 {c.balancePoint, d.balancePoint}};
        for (const auto &[mine, theirs] : figures)
            QVERIFY2(near(mine, theirs, 1e-12), pair(mine, theirs));
        QCOMPARE(c.elements, d.elements);
        QCOMPARE(c.fluteWeight > 0, fluted);
    }

    // The study's barrel bare and with its 1.11 lb tuner as a point mass at
    // the muzzle, E 29e6 psi, 0.276 lb/in^3. The transfer-matrix model
    // gives 131.706 Hz and 515.009 Hz bare, 83.369 Hz and 378.327 Hz with the
    // tuner; the
    // study's finite-element model, its tuner a solid body, 80.304 Hz.
    void studyFrequencies_data()
    {
        QTest::addColumn<double>("tuner");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::newRow("bare") << 0.0 << 131.706 << 515.009;
        QTest::newRow("tuner") << 1.11 << 83.369 << 378.327;
    }
    void studyFrequencies()
    {
        QFETCH(double, tuner);
        QFETCH(double, first);
        QFETCH(double, second);
        calc::ShopContour c = study();
        c.device.weight = tuner;
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        QVERIFY2(f.valid, f.reason.c_str());
        QVERIFY2(near(f.firstFrequency, first, 0.01), pair(f.firstFrequency, first));
        // Far closer than the 1% asked: both models are converged.
        QVERIFY2(near(f.firstFrequency, first, 2e-5), pair(f.firstFrequency, first));
        if (second > 0)
            QVERIFY2(near(f.secondFrequency, second, 2e-5), pair(f.secondFrequency, second));
        if (tuner > 0) {
            QVERIFY2(near(f.firstFrequency, 80.304, 0.05), pair(f.firstFrequency, 80.304));
            QVERIFY2(near(f.withDevice, 6.675267437 + 1.11, 1e-9), pair(f.withDevice, 7.785267437));
            qInfo("with the tuner: %.3f Hz, %.3f Hz (the study: 80.304 Hz, 439.22 Hz)", f.firstFrequency,
                  f.secondFrequency);
        }
    }

    // A uniform tube carrying 1 lb, against the closed forms: the sag
    // q L^4 / 8EI + P L^3 / 3EI at the muzzle (+ P e L^2 / 2EI for its
    // centre e past it; q L^4 / 8EI + P a^2 (3L - a) / 6EI at a from the
    // clamp), the tip deflection L^3 / 3EI unchanged, the balance of the two
    // weights, and the first root of 1 + cos l cosh l + a l (cos l sinh l -
    // sin l cosh l) = 0 for a tip mass a = P / (q L).
    void carriedWeight_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<bool>("atMuzzle");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("sag");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("first");
        QTest::newRow("point at the muzzle") << 0.0 << true << 0.0 << 0.009057195194 << 14.09268704 << 37.48051468;
        QTest::newRow("point 6 in behind it") << 0.0 << false << 18.0 << 0.007858897919 << 13.04634352 << 0.0;
        QTest::newRow("4 in long, all past it") << 4.0 << true << 0.0 << 0.009465126181 << 14.44146821 << 0.0;
        QTest::newRow("none") << -1.0 << true << 0.0 << 0.005793747295 << 12.0 << 0.0;
    }
    void carriedWeight()
    {
        QFETCH(double, length);
        QFETCH(bool, atMuzzle);
        QFETCH(double, from);
        QFETCH(double, sag);
        QFETCH(double, balance);
        QFETCH(double, first);
        calc::ShopContour c = tube();
        if (length >= 0)
            c.device = {1.0, length, atMuzzle, from};
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        QVERIFY2(f.valid, f.reason.c_str());
        QVERIFY2(near(f.sag, sag, 1e-6), pair(f.sag, sag));
        QVERIFY2(near(f.tipDeflection, 0.003263447899, 1e-6), pair(f.tipDeflection, 0.003263447899));
        QVERIFY2(near(f.balancePoint, balance, 1e-8), pair(f.balancePoint, balance));
        if (first > 0)
            QVERIFY2(near(f.firstFrequency, first, 1e-6), pair(f.firstFrequency, first));
    }

    // A device spread over the barrel's last inches droops it less than
    // the same weight at the muzzle, and more than none.
    void spreadDevice()
    {
        calc::ShopContour c = tube();
        const calc::ContourFigures bare = calc::contourFigures(c, calc::steel);
        c.device = {1.0, 6.0, false, 18.0};
        const calc::ContourFigures spread = calc::contourFigures(c, calc::steel);
        c.device = {1.0, 0.0, true, 0.0};
        const calc::ContourFigures tip = calc::contourFigures(c, calc::steel);
        QVERIFY(spread.valid);
        QVERIFY(bare.sag < spread.sag && spread.sag < tip.sag);
        QVERIFY(tip.firstFrequency < spread.firstFrequency && spread.firstFrequency < bare.firstFrequency);
        // Its centre at 21 in.
        QVERIFY2(near(spread.balancePoint, (4.734254465 * 12 + 21) / 5.734254465, 1e-8),
                 pair(spread.balancePoint, (4.734254465 * 12 + 21) / 5.734254465));
    }

    void tenonAndSteps()
    {
        // A 1 in tenon of 1.0 in in front of a 1.2 in section: the weight is
        // the turned solid's, the beam the section's.
        calc::ShopContour c;
        c.sections = {{5, 1.2, 1.2}, {0.000001, 1.2, 1.0}, {10, 1.0, 1.0}};
        c.bore = 0.3;
        c.tenonLength = 1;
        c.tenonDiameter = 1.0;
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        QVERIFY2(f.valid, f.reason.c_str());
        const double volume = pi / 4 * (1.0 * 1.0 * 1 + 1.2 * 1.2 * 4 + 1.0 * 1.0 * 10 - 0.09 * 15) +
                              pi / 12 * 0.000001 * (1.44 + 1.2 + 1.0) - pi / 4 * 0.09 * 0.000001;
        QVERIFY2(near(f.weight, volume * 0.276, 1e-12), pair(f.weight, volume * 0.276));
        QCOMPARE(calc::diameterAt(c.sections, 5.0), 1.2);
        QCOMPARE(calc::diameterAt(c.sections, 30.0), 0.0);
    }

    void invalid_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no sections") << 0 << "The contour has no sections.";
        QTest::newRow("zero length") << 1 << "A section's length is not positive.";
        QTest::newRow("bore too wide") << 2 << "The bore is as wide as a section.";
        QTest::newRow("deep flutes") << 3 << "A flute is deeper than the wall.";
        QTest::newRow("overlapping flutes") << 4 << "The flutes overlap.";
        QTest::newRow("tenon too long") << 5 << "The tenon is longer than the barrel.";
        QTest::newRow("device off the barrel") << 6 << "The muzzle device begins off the barrel.";
    }
    void invalid()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        calc::ShopContour c = study();
        switch (fault) {
        case 0: c.sections.clear(); break;
        case 1: c.sections[1].length = 0; break;
        case 2: c.bore = 0.8; break;
        case 3: c.flutes = {6, 0.2, 4, 22, 0.3, 0.3}; break;
        case 4: c.flutes = {12, 0.5, 4, 20, 0.1, 0.1}; break;
        case 5: c.tenonLength = 23; c.tenonDiameter = 1; break;
        default: c.device = {1, 1, false, -1}; break;
        }
        const calc::ContourFigures f = calc::contourFigures(c, calc::steel);
        QVERIFY(!f.valid);
        QCOMPARE(QString::fromStdString(f.reason), reason);
    }

    // C = m c: 6.66 lb of steel at 490 J/(kg K) is 1,480 J/C.
    void heat()
    {
        const std::optional<double> steel = calc::heatCapacity(6.66, calc::steel);
        QVERIFY(steel);
        QVERIFY2(std::abs(*steel - 1480) < 1, pair(*steel, 1480));
        QCOMPARE(calc::listedMaterials.back().specificHeat, 526.3);
        for (const calc::Material &m : calc::listedMaterials)
            QVERIFY(m.specificHeat > 0);
        // A material of the user's own has none, and so no figure.
        QVERIFY(!calc::heatCapacity(6.66, calc::Material{"own", 0.28, 29e6}));
    }
};

QTEST_GUILESS_MAIN(ContourTest)
#include "tst_contour.moc"
