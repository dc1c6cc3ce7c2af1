// Find Dimension for Weight on a contour, held to closed forms: a bored
// cylinder weighs rho (pi/4)(D^2 - d^2) L, so the length for a weight W is
// W / (rho (pi/4)(D^2 - d^2)) and the diameter sqrt(4W / (rho pi L) + d^2);
// a frustum's volume is (pi/12) L (D1^2 + D1 D2 + D2^2) less the bore.
#include "contoursolve.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
// The shop's density, lb/in^3, as the material table has it for the test.
const calc::Material metal{"test steel", 0.283, 30e6, 490};

calc::ShopContour cylinder()
{
    calc::ShopContour c;
    c.name = "Cylinder";
    c.sections = {{10, 1.0, 1.0}};
    c.bore = 0.25;
    return c;
}

} // namespace

class TestContourSolve : public QObject {
    Q_OBJECT

private slots:
    void lengthForAWeight();
    void diameterForAWeight();
    void aTaperEnd();
    void noAnswer_data();
    void noAnswer();
};

void TestContourSolve::lengthForAWeight()
{
    const calc::ContourAnswer a = calc::solveContour(cylinder(), metal, 2.0, 0, calc::ContourDimension::length);
    QVERIFY2(a.found, a.reason.c_str());
    const double expected = 2.0 / (0.283 * pi / 4 * (1.0 - 0.0625));
    QVERIFY2(std::abs(a.value - expected) < 1e-9 * expected, qPrintable(QString::number(a.value, 'g', 17)));
}

void TestContourSolve::diameterForAWeight()
{
    const calc::ContourAnswer a =
        calc::solveContour(cylinder(), metal, 2.0, 0, calc::ContourDimension::startDiameter);
    QVERIFY2(a.found, a.reason.c_str());
    const double expected = std::sqrt(4 * 2.0 / (0.283 * pi * 10) + 0.0625);
    QVERIFY(std::abs(a.value - expected) < 1e-9);
    // A straight section stays straight.
    const calc::ShopContour made = calc::withDimension(cylinder(), 0, calc::ContourDimension::startDiameter, a.value);
    QCOMPARE(made.sections[0].endDiameter, a.value);
}

// A frustum 1.2 to D over 20 in, bored .308: W = rho ((pi/12) L (1.44 +
// 1.2 D + D^2) - (pi/4) d^2 L); for W = 5 lb, D solves the quadratic.
void TestContourSolve::aTaperEnd()
{
    calc::ShopContour c = cylinder();
    c.sections = {{20, 1.2, 0.9}};
    c.bore = 0.308;
    const double W = 5.0, L = 20, d = 0.308;
    const double k = W / 0.283 + pi / 4 * d * d * L; // (pi/12) L (1.44 + 1.2 D + D^2)
    const double q = k / (pi / 12 * L) - 1.44;       // D^2 + 1.2 D - q = 0
    const double expected = (-1.2 + std::sqrt(1.44 + 4 * q)) / 2;
    const calc::ContourAnswer a = calc::solveContour(c, metal, W, 0, calc::ContourDimension::endDiameter);
    QVERIFY2(a.found, a.reason.c_str());
    QVERIFY2(std::abs(a.value - expected) < 1e-9, qPrintable(QString::number(a.value, 'g', 17)));
    QCOMPARE(calc::withDimension(c, 0, calc::ContourDimension::endDiameter, a.value).sections[0].startDiameter, 1.2);
}

void TestContourSolve::noAnswer_data()
{
    QTest::addColumn<double>("weight");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("reason");
    QTest::newRow("heavier than 100 in of it") << 1000.0 << 0 << "No value of that dimension gives that weight.";
    QTest::newRow("no such section") << 2.0 << 1 << "The contour has no section 2.";
    QTest::newRow("no weight") << 0.0 << 0 << "The weight is no positive number.";
}

void TestContourSolve::noAnswer()
{
    QFETCH(double, weight);
    QFETCH(int, section);
    QFETCH(QString, reason);
    const calc::ContourAnswer a = calc::solveContour(cylinder(), metal, weight, static_cast<std::size_t>(section),
                                                     calc::ContourDimension::length);
    QVERIFY(!a.found);
    QCOMPARE(QString::fromStdString(a.reason), reason);
}

QTEST_APPLESS_MAIN(TestContourSolve)
#include "tst_contoursolve.moc"
