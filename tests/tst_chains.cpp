// The boxes' change chains run on a copy of the boxes, with no window: the
// same writes in the same order as the form's, pinned by literals. Also the
// number grammar, the row layout table and the material as a parameter.
#include "chains.h"
#include "kernels.h"
#include "reading.h"
#include "row.h"
#include "scanner.h"

#include <QTest>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Texts = std::array<std::string, calc::inputBoxes>;
using Writes = std::vector<std::pair<calc::InputBox, std::string>>;

// The boxes as the form opens.
Texts templateTexts()
{
    return {"27.0", ".308", "1.0", "5.0", "19.0", "1.00", "1.20", ".825", "6", ".219", ".125", "18.0"};
}

Writes writesOf(const calc::BoxModel &model)
{
    Writes writes;
    for (const auto &write : model.Writes())
        writes.emplace_back(write.box, write.text);
    return writes;
}

calc::GroupPreset group(int number)
{
    switch (number) {
    case 1:
        return {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst};
    case 3:
        return {1.25, 0.725, 4.0, 27.0, calc::GroupPreset::taperFirst};
    default:
        return {2.25, 1.25, 11.0, 34.0, calc::GroupPreset::lengthFirst};
    }
}

} // namespace

class TestChains : public QObject {
    Q_OBJECT

private slots:
    void taperedGroupWritesInOrder();
    void groupsLeaveTheBoxes_data();
    void groupsLeaveTheBoxes();
    void typedLengths_data();
    void typedLengths();
    void fluteLengthClampsOnce();
    void scanner_data();
    void scanner();
    void rowLayoutRoundTrip_data();
    void rowLayoutRoundTrip();
    void materialIsAParameter();
};

void TestChains::taperedGroupWritesInOrder()
{
    // Each write runs its box's chain before the next write: the cylinder
    // sets the taper, the taper the flute and barrel lengths, the barrel the
    // muzzle.
    calc::BoxModel model(templateTexts());
    calc::applyGroup(model, group(1));
    using namespace calc;
    const Writes expected = {
        {inCylDiameter, "1.250"}, {inMuzDiameter, "0.925"}, {inCylLength, "5.0"},  {inTaperLength, " 22.0"},
        {inFluteLength, " 27.0"}, {inBarrelLength, " 27.0"}, {inMuzDiameter, "0.925"}, {inTaperLength, "22.0"},
        {inFluteLength, " 27.0"}, {inBarrelLength, " 27.0"}, {inMuzDiameter, "0.925"}, {inBarrelLength, "27.0"},
        {inMuzDiameter, "0.925"},
    };
    QCOMPARE(writesOf(model), expected);
    QCOMPARE(model.BarrelWeightRuns(), 1);
    QCOMPARE(model.FluteWeightRuns(), 2);
    QCOMPARE(model.TaperRate(), (1.25 - 0.925) / 22.0);
}

void TestChains::groupsLeaveTheBoxes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("cylDia");
    QTest::addColumn<QString>("muzzle");
    QTest::addColumn<QString>("cyl");
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("barrel");
    QTest::addColumn<QString>("flute");
    QTest::newRow("group 1") << 1 << "1.250" << "0.925" << "5.0" << "22.0" << "27.0" << " 27.0";
    QTest::newRow("group 3") << 3 << "1.250" << "0.725" << "4.0" << "23.0" << "27.0" << " 27.0";
    // Straight, and no taper rate yet: the muzzle follows the cylinder; the
    // taper written last sets the barrel and flute lengths again.
    QTest::newRow("group 5 right after start") << 5 << "2.250" << "2.250" << "11.0" << "23.0" << " 34.0" << " 34.0";
}

void TestChains::groupsLeaveTheBoxes()
{
    QFETCH(int, number);
    calc::BoxModel model(templateTexts());
    calc::applyGroup(model, group(number));
    QTEST(QString::fromStdString(model.Text(calc::inCylDiameter)), "cylDia");
    QTEST(QString::fromStdString(model.Text(calc::inMuzDiameter)), "muzzle");
    QTEST(QString::fromStdString(model.Text(calc::inCylLength)), "cyl");
    QTEST(QString::fromStdString(model.Text(calc::inTaperLength)), "taper");
    QTEST(QString::fromStdString(model.Text(calc::inBarrelLength)), "barrel");
    QTEST(QString::fromStdString(model.Text(calc::inFluteLength)), "flute");
}

void TestChains::typedLengths_data()
{
    QTest::addColumn<bool>("afterGroup1");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("barrel");
    QTest::addColumn<QString>("cyl");
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("flute");
    QTest::newRow("cylinder 5.25: taper 21.8") << false << int(calc::inCylLength) << "5.25" << " 27.1" << "5.25" << " 21.8"
                                              << "27.05";
    QTest::newRow("taper '19.0 in' reads 19: barrel 24")
        << false << int(calc::inTaperLength) << "19.0 in" << " 24.0" << "5.0" << "19.0 in" << " 24.0";
    QTest::newRow("after group 1, barrel 20 limits the flute")
        << true << int(calc::inBarrelLength) << "20" << "20" << "5.0" << "22.0" << " 20.0";
}

void TestChains::typedLengths()
{
    QFETCH(bool, afterGroup1);
    QFETCH(int, box);
    QFETCH(QString, typed);
    calc::BoxModel model(templateTexts());
    if (afterGroup1)
        calc::applyGroup(model, group(1));
    // As the user's change reaches the box: one write, its chain behind it.
    model.WriteBox(calc::InputBox(box), WString(typed.toStdString()));
    QTEST(QString::fromStdString(model.Text(calc::inBarrelLength)), "barrel");
    QTEST(QString::fromStdString(model.Text(calc::inCylLength)), "cyl");
    QTEST(QString::fromStdString(model.Text(calc::inTaperLength)), "taper");
    QTEST(QString::fromStdString(model.Text(calc::inFluteLength)), "flute");
}

void TestChains::fluteLengthClampsOnce()
{
    // A barrel of 27.006 shows as "27.01" when clamped, which reads longer
    // than the barrel: the clamping write must not clamp again.
    Texts texts = templateTexts();
    texts[calc::inBarrelLength] = "27.006";
    calc::BoxModel model(texts);
    model.ReadBox(calc::inBarrelLength);
    model.WriteBox(calc::inFluteLength, "30");
    const Writes expected = {{calc::inFluteLength, "30"}, {calc::inFluteLength, "27.01"}};
    QCOMPARE(writesOf(model), expected);
    QCOMPARE(model.FluteWeightRuns(), 2);
}

void TestChains::scanner_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QByteArray>("fraction");
    QTest::addColumn<qlonglong>("exponent");
    QTest::newRow("blanks, sign, exponent") << QByteArray(" \t-12.5e+3x") << 2 << 10 << QByteArray("12")
                                            << QByteArray("5") << 3LL;
    QTest::newRow("an 'e' without digits ends the number") << QByteArray("1e+") << 0 << 1 << QByteArray("1")
                                                           << QByteArray() << 0LL;
    QTest::newRow("a lone point is no number") << QByteArray(" .e5") << 1 << 1 << QByteArray() << QByteArray()
                                               << 0LL;
    QTest::newRow("a comma ends the number") << QByteArray("1,5") << 0 << 1 << QByteArray("1") << QByteArray()
                                             << 0LL;
    QTest::newRow("a huge exponent is held at its bound")
        << QByteArray("1e-99999999999999") << 0 << 17 << QByteArray("1") << QByteArray() << -1'000'000'000LL;
    QTest::newRow("a long run of digits") << QByteArray("123456789012345678.0123456789") << 0 << 29
                                          << QByteArray("123456789012345678") << QByteArray("0123456789") << 0LL;
}

void TestChains::scanner()
{
    QFETCH(QByteArray, text);
    const std::string_view view(text.constData(), std::size_t(text.size()));
    const calc::ScannedNumber number = calc::scanNumber(view);
    QTEST(int(number.begin), "begin");
    QTEST(int(number.end), "end");
    QTEST(QByteArray(number.whole.data(), qsizetype(number.whole.size())), "whole");
    QTEST(QByteArray(number.fraction.data(), qsizetype(number.fraction.size())), "fraction");
    QTEST(qlonglong(number.exponent), "exponent");
    // The reading notes see the same span.
    const calc::NumberSpan span = calc::numberIn(view);
    QCOMPARE(span.begin, number.begin);
    QCOMPARE(span.end, number.end);
}

void TestChains::rowLayoutRoundTrip_data()
{
    QTest::addColumn<bool>("fluted");
    QTest::newRow("fluted") << true;
    QTest::newRow("plain") << false;
}

void TestChains::rowLayoutRoundTrip()
{
    QFETCH(bool, fluted);
    // Texts of different widths, some empty, one with the row's own dots.
    calc::RowTexts texts{"27.0", "", "5", "19.000", "12", "1.0", "..", ".825", "18.0", ".219", " ", "0.001924"};
    const WString row = calc::resultRow(1.5, fluted, texts);
    const calc::RowStarts starts = calc::rowStarts(row.str(), fluted, texts);
    for (std::size_t slot = 0; slot < calc::rowSlots; ++slot) {
        const WString &typed = texts[slot];
        const std::string expected = !fluted && slot == calc::slotNumFlutes ? std::string() : typed.str();
        QCOMPARE(std::string(calc::rowText(row.str(), fluted, starts, calc::RowSlot(slot))), expected);
    }
    // The gaps as the shop's rows have always had them.
    const std::string start = fluted ? "..*...Weight  =  1.50 lbs.........27.0     "
                                    : "......Weight  =  1.50 lbs.........27.0     ";
    QCOMPARE(row.str().substr(0, start.size()), start);
}

void TestChains::materialIsAParameter()
{
    // Closed forms: a solid round bar of 1 in clamped 10 in from its tip,
    // L^3 / (3 E pi D^4 / 64); a plain cylinder of 1 in by 10 in weighs
    // 0.7854 D^2 L times the density.
    constexpr calc::Material light{"test alloy", 0.1, 10.0e6};
    QCOMPARE(calc::straightDeflection(10.0, 1.0, 0.0, light), 0.0006790610905254208);
    const calc::BarrelDimensions bar{.barrelLength = 10.0,
                                     .boreSize = 0.0,
                                     .threadLength = 0.0,
                                     .cylLength = 10.0,
                                     .taperLength = 0.0,
                                     .threadDiameter = 0.0,
                                     .cylDiameter = 1.0,
                                     .muzDiameter = 1.0};
    QVERIFY(std::fabs(calc::barrelWeight(bar, 0.0, light) - 0.7854) < 1e-12);
    // A stiffer material bends less, in proportion, tapered or not.
    const double steelBend = calc::taperedDeflection(22.0, 5.0, 1.25, 0.925, 0.308);
    const double lightBend = calc::taperedDeflection(22.0, 5.0, 1.25, 0.925, 0.308, light);
    QVERIFY(std::fabs(lightBend / steelBend - 2.9) < 1e-12);
}

QTEST_GUILESS_MAIN(TestChains)
#include "tst_chains.moc"
