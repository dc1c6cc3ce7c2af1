// A shop contour as a file: written and read back to the bit, every kind of
// damage refused with its line, the barrel groups as contours, and which
// contours the twelve boxes can hold.
#include "contourfile.h"

#include <QTest>

#include <cstring>

// The QtTest tables below carry whole contours: addColumn stores one per row and QFETCH takes it
// back out by type. Both go through Qt's meta-type system, which this declaration lets the type
// into. It has to stand outside any namespace.
Q_DECLARE_METATYPE(calc::ShopContour)

namespace {

// The same double, bit for bit (0.1 + 0.2 is not 0.3).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A 22 in barrel (4 + 16 + 2) that the rows below copy and alter. Tenon, flutes and device keep
// their defaults. Its third section matters: it is one more than the boxes take, so
// whatTheBoxesHold_data() drops it for its good case.
calc::ShopContour study()
{
    calc::ShopContour c;
    c.name = "Study 22 in";
    c.sections = {{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};
    c.bore = 0.243;
    return c;
}

} // namespace

class TestContourFile : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a test with its table by name alone: X_data() runs first, then X() once for
    // each row. Rename the two together.
    void readsBackToTheBit_data();
    void readsBackToTheBit();
    void refusesDamageWithItsLine_data();
    void refusesDamageWithItsLine();
    void readsWhatAPersonWrites();
    void groupsAsContours();
    void whatTheBoxesHold_data();
    void whatTheBoxesHold();
};

void TestContourFile::readsBackToTheBit_data()
{
    QTest::addColumn<calc::ShopContour>("contour");
    QTest::newRow("the study's barrel") << study();
    calc::ShopContour awkward = study();
    // Numbers with no short decimal: a third, a millimetre conversion.
    awkward.sections[1].endDiameter = 0.1 + 0.2;
    awkward.sections[0].length = 1.0 / 3.0;
    awkward.tenonLength = 25.4 / 25.4 * 1.1;
    awkward.tenonDiameter = 23.813 / 25.4;
    // In the order of the file's line: count, width, start, end, start depth, end depth.
    awkward.flutes = {6, 0.25, 4, 20, 0.25, 0.1};
    awkward.device = {1.11, 0, true, 0};
    QTest::newRow("awkward numbers, flutes and a tuner") << awkward;
    calc::ShopContour placed = study();
    // The colon inside the name must survive, so only the first colon of a line may part the word
    // from its value.
    placed.name = "Brake: 2 in, at 21";
    // The place is a hair under 21; written with too few digits it would read back as 21.
    placed.device = {0.35, 2.5, false, 21.0 - 1e-12};
    QTest::newRow("a device placed along the barrel") << placed;
    calc::ShopContour tiny = study();
    // The smallest subnormal and the largest finite double. Parsers such as strtod may flag the
    // first as out of range although it is a proper value, and it must still be read.
    tiny.sections = {{1e-300, 5e-324, 1.7976931348623157e308}};
    QTest::newRow("the ends of the doubles") << tiny;
}

void TestContourFile::readsBackToTheBit()
{
    QFETCH(calc::ShopContour, contour);
    const std::string text = calc::contourText(contour);
    const calc::ContourRead read = calc::readContour(text);
    QVERIFY2(read.contour, read.reason.c_str());
    QVERIFY(*read.contour == contour);
    // Equality takes 0.0 and -0.0 as the same, so the end diameters are compared by their bits
    // too.
    for (std::size_t i = 0; i < contour.sections.size(); ++i)
        QVERIFY(sameBits(read.contour->sections[i].endDiameter, contour.sections[i].endDiameter));
    // Written again, the same text.
    QCOMPARE(calc::contourText(*read.contour), text);
    // A file saved on Windows reads the same.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // An empty optional equals no contour, so a refused read fails here without being
    // dereferenced.
    QVERIFY(calc::readContour(crlf).contour == contour);
}

void TestContourFile::refusesDamageWithItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QString head = QStringLiteral("barrel contour 1\nname: A\n");
    QTest::newRow("not a contour") << "name: A\n" << 1 << "it is not a barrel contour (its first line is not \"barrel contour 1\")";
    QTest::newRow("empty") << "" << 0 << "the file is empty";
    QTest::newRow("a word that is no number") << head + "section: 4 1.5 one\nbore: 0.3\n" << 3 << "\"one\" is no number";
    // Neither this row nor several others has a bore, yet the bad line is what gets reported: a
    // missing part is looked for only once the lines themselves have been read.
    QTest::newRow("a decimal comma") << head + "section: 4 1,5 1.5\n" << 3 << "\"1,5\" is no number";
    QTest::newRow("a section short of a number") << head + "section: 4 1.5\n" << 3
                                                  << "a section takes its length, start and end diameter";
    QTest::newRow("half a flute") << head + "section: 4 1.5 1.5\nflutes: 6.5 0.25 4 20 0.25 0.1\n" << 4
                                  << "the flutes take a count, width, start, end, start depth and end depth";
    QTest::newRow("a device nowhere") << head + "section: 4 1.5 1.5\ndevice: 1 2 there\n" << 4
                                      << "the device takes a weight, a length and \"muzzle\" or \"at\" a place";
    QTest::newRow("an unknown part") << head + "section: 4 1.5 1.5\ncolour: blue\n" << 4
                                     << "\"colour\" is no part of a contour";
    QTest::newRow("no colon") << head + "section 4 1.5 1.5\n" << 3 << "the line is no \"word: value\"";
    QTest::newRow("two names") << head + "name: B\n" << 3 << "the name is given twice";
    // A part that is missing has no line of its own; the last line read, here 3, is given.
    QTest::newRow("no section") << head + "bore: 0.3\n" << 3 << "the contour has no section";
    QTest::newRow("no bore") << head + "section: 4 1.5 1.5\n" << 3 << "the contour has no bore";
    // The usual library parsers accept "inf", so the reader has to turn it away itself.
    QTest::newRow("infinite") << head + "section: inf 1.5 1.5\n" << 3 << "\"inf\" is no number";
}

void TestContourFile::refusesDamageWithItsLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const calc::ContourRead read = calc::readContour(text.toStdString());
    QVERIFY(!read.contour);
    QCOMPARE(read.line, line);
    QCOMPARE(QString::fromStdString(read.reason), reason);
}

void TestContourFile::readsWhatAPersonWrites()
{
    // Blank lines, runs of spaces, tabs, a bare decimal point and a leading plus (which
    // std::from_chars does not take) are all allowed, and # in a name starts no comment.
    const calc::ContourRead read = calc::readContour("barrel contour 1\n"
                                                     "name: Sporter #3\n"
                                                     "\n"
                                                     "section:  5   1.2 1.2\n"
                                                     "section: 19 1.2\t0.65\n"
                                                     "bore: .264\n"
                                                     "tenon: 1 +1.0625\n"
                                                     "device: 0.5 3 at 24\n");
    QVERIFY2(read.contour, read.reason.c_str());
    const calc::ShopContour &c = *read.contour;
    QCOMPARE(c.name, std::string("Sporter #3"));
    QCOMPARE(c.sections.size(), std::size_t(2));
    // QCOMPARE on doubles allows a tiny relative difference; the exact comparison is left to
    // readsBackToTheBit().
    QCOMPARE(c.sections[1].endDiameter, 0.65);
    QCOMPARE(c.bore, 0.264);
    QCOMPARE(c.tenonDiameter, 1.0625);
    // The sections end at 5 + 19 = 24 in, just where the device is put, but a place given as a
    // number stays a place and does not become the muzzle.
    QVERIFY(!c.device.atMuzzle);
    QCOMPARE(c.device.from, 24.0);
    QCOMPARE(c.flutes.count, 0);
}

// Each group's click writes its cylinder and barrel length over the
// template's 1.0 in tenon 1.00 in long and its .308 bore.
void TestContourFile::groupsAsContours()
{
    // Cylinder and muzzle diameter, cylinder length, barrel length: the taper gets what the
    // cylinder leaves, 27 - 5 = 22 in.
    const calc::ShopContour taper =
        calc::groupContour("Heavy", {1.25, 0.925, 5.0, 27.0, calc::GroupPreset::taperFirst});
    QCOMPARE(taper.name, std::string("Heavy"));
    // The doubled parentheses keep the commas in the braces from splitting the macro's arguments.
    QVERIFY((taper.sections == calc::Contour{{5.0, 1.25, 1.25}, {22.0, 1.25, 0.925}}));
    QCOMPARE(taper.tenonLength, 1.0);
    QCOMPARE(taper.tenonDiameter, 1.0);
    QCOMPARE(taper.bore, 0.308);
    // The straight group has no taper: one section.
    const calc::ShopContour straight =
        calc::groupContour("Straight", {1.25, 1.25, 27.0, 27.0, calc::GroupPreset::lengthFirst});
    QVERIFY((straight.sections == calc::Contour{{27.0, 1.25, 1.25}}));
    QVERIFY(calc::boxesCannotHold(taper).empty());
    QVERIFY(calc::boxesCannotHold(straight).empty());
}

void TestContourFile::whatTheBoxesHold_data()
{
    QTest::addColumn<calc::ShopContour>("contour");
    QTest::addColumn<QString>("why");
    calc::ShopContour boxes = study();
    boxes.sections.pop_back();
    QTest::newRow("a cylinder and a taper") << boxes << "";
    // The barrel is now 4 + 16 = 20 in long, so the flutes must end at 18.5 in. The refused rows
    // below start from this fluted contour.
    boxes.flutes = {6, 0.25, 4, 20 - 1.5, 0.125, 0.125};
    QTest::newRow("with flutes the boxes end 1.5 in short") << boxes << "";
    QTest::newRow("three sections") << study() << "the boxes hold a cylinder and one taper, and the contour has 3 sections";
    calc::ShopContour c = boxes;
    // This also leaves a jump from 1.4 to 1.5 where the sections meet; the tapered cylinder is the
    // reason given.
    c.sections[0].endDiameter = 1.4;
    QTest::newRow("a tapered first section") << c << "the boxes begin with a straight cylinder, and the first section tapers";
    c = boxes;
    c.sections[1].startDiameter = 1.4;
    QTest::newRow("a step") << c << "the boxes' taper starts at the cylinder's diameter, and the second section steps";
    c = boxes;
    c.device = {1.11, 0, true, 0};
    QTest::newRow("a tuner") << c << "the boxes have no muzzle device";
    c = boxes;
    c.flutes.endDepth = 0.1;
    QTest::newRow("tapering flutes") << c << "the boxes' flutes are of one depth, and these taper";
    c = boxes;
    c.flutes.to = 18;
    QTest::newRow("flutes ending elsewhere") << c << "the boxes end the flutes 1.5 in behind the muzzle, and these end elsewhere";
}

void TestContourFile::whatTheBoxesHold()
{
    QFETCH(calc::ShopContour, contour);
    QFETCH(QString, why);
    QCOMPARE(QString::fromStdString(calc::boxesCannotHold(contour)), why);
}

QTEST_APPLESS_MAIN(TestContourFile)
#include "tst_contourfile.moc"
