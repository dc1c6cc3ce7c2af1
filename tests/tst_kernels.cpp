/*
 * Checks the numeric core of a barrel calculator: reading decimal texts, flute volume, deflection
 * under bending, barrel weight, and the text row that shows the results. Most tests are table
 * driven: a data function fills rows, and the test of the same name fetches one row at a time,
 * calls the calculation and compares. Expected values come from three sources: figures worked out
 * by hand, the C library's own reading of a decimal, and identities between two calculations, such
 * as a taper that does not narrow against a straight tube. Number reading and row building also
 * run under a locale with a decimal comma, where their results must stay the same. templateRow
 * joins the steps, from box texts through weight and deflection to the finished row.
 */
#include "LocaleScope.h"
#include "fuzz/fuzz_support.h"
#include "barrel.h"
#include "kernels.h"
#include "recovered.h"

#include <QByteArray>
#include <QTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include <locale.h>

namespace {

// Expected both where a decimal is too large for a double and where a tube has no wall left to
// resist bending.
constexpr double inf = std::numeric_limits<double>::infinity();

// Shown when a test is skipped, so a machine without such a locale reports a skip and not a
// failure.
constexpr char noCommaLocale[] = "no locale with a decimal comma is installed (tried de_DE.UTF-8, fr_FR.UTF-8)";

// Turns a WString into a type QCOMPARE can print, so that a failed row comparison shows both texts
// in full. The length is passed along, so the copy does not depend on finding a terminator.
QByteArray bytes(const WString &text) { return QByteArray(text.c_str(), qsizetype(text.Length())); }

QByteArray spaces(int count) { return QByteArray(count, ' '); }

// 17 significant digits are enough to tell any two different doubles apart, so a miss in the last
// bit still shows as two different numbers.
QByteArray mismatch(double actual, double expected)
{
    return "actual " + QByteArray::number(actual, 'g', 17) + ", expected " + QByteArray::number(expected, 'g', 17);
}

// The limit is inclusive, so a tolerance of 0 demands equality. A NaN on either side makes the
// comparison false and fails the check. Infinity cannot be checked here, because inf - inf is NaN;
// such cases are compared directly.
bool within(double actual, double expected, double tolerance) { return std::fabs(actual - expected) <= tolerance; }

// The dimension boxes of the form as it opens.
calc::RowTexts templateTexts()
{
    // The texts stay exactly as typed, such as .825 without a leading 0, because the result row
    // repeats them unchanged. The deflection slot is not filled here; templateRow sets it once it
    // has computed the value.
    calc::RowTexts t;
    t[calc::slotBarrelLength] = "27.0";
    t[calc::slotThreadLength] = "1.0";
    t[calc::slotCylLength] = "5.0";
    t[calc::slotTaperLength] = "19.0";
    t[calc::slotNumFlutes] = "6";
    t[calc::slotThreadDiameter] = "1.00";
    t[calc::slotCylDiameter] = "1.20";
    t[calc::slotMuzDiameter] = ".825";
    t[calc::slotFluteLength] = "18.0";
    t[calc::slotFluteWidth] = ".219";
    t[calc::slotFluteDepth] = ".125";
    return t;
}
// Kept apart from the slots because the bore enters the calculation but has no column in the
// expected row.
const char *const templateBoreSize = ".308";

double number(const WString &text) { return calc::TextToNumber(text.str()); }

// The C library's correctly rounded reading of a decimal, in the "C" locale
// (the fuzz targets' reference, on Linux and Windows alike).
double strtodC(const std::string &text) { return fuzz::cStrtod(text); }

QByteArray bitsMismatch(const std::string &text, double actual, double expected)
{
    return QByteArray::fromStdString(text) + ": " + mismatch(actual, expected) + " (bits "
           + QByteArray::number(std::bit_cast<std::uint64_t>(actual), 16) + ", "
           + QByteArray::number(std::bit_cast<std::uint64_t>(expected), 16) + ")";
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// with the same name before it, wherever the two are declared. A misspelled pair therefore leaves
// the test without its rows. A new test has to be declared here to run.
class TestKernels : public QObject {
    Q_OBJECT

private slots:
    void textToNumber_data();
    void textToNumberAsTheCLibrary_data();
    void textToNumberAsTheCLibrary();
    void randomDecimalsAsTheCLibrary();
    void textToNumber();

    void fluteVolume_data();
    void fluteVolume();
    void fluteVolumeNotANumber_data();
    void fluteVolumeNotANumber();
    void fluteWeightShown_data();
    void fluteWeightShown();

    void deflection_data();
    void deflection();
    void taperedUniformTube_data();
    void taperedUniformTube();
    void taperedParts_data();
    void taperedParts();
    void deflectionInfinite_data();
    void deflectionInfinite();

    void barrelWeight_data();
    void barrelWeight();
    void contourWeight_data();
    void contourWeight();
    void barrelOfBoxes();
    void weightsShownAs_data();
    void weightsShownAs();

    void templateRow_data();
    void templateRow();
    void rowWithEmptyTexts_data();
    void rowWithEmptyTexts();
};

// Rows for reading a number from the start of a text: leading white space is passed over, the
// longest valid decimal counts, and whatever follows is ignored. Where no digit can be read the
// result is 0.
void TestKernels::textToNumber_data()
{
    // The values streamed into a row must follow the order of these columns and have exactly their
    // types, and the test must fetch them with the same names and types.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("commaLocale");

    // Going through a struct with a double member turns literals such as 27 into doubles; streamed
    // directly as int they would not match the column's type.
    struct Case {
        const char *name;
        QByteArray text;
        double expected;
    };
    // An exponent counts only when at least one digit follows it: "1e+" gives 1, as if the text
    // ended before the e. Hexadecimal, infinity and nan spellings, which strtod would accept, must
    // not be read as such.
    const Case cases[] = {
        {"plain decimal", "27.0", 27},
        {"leading space, no integer digits", " .308", 0.308},
        {"unit after the number", "5.0in", 5},
        {"space and unit after the number", "19.0 in", 19},
        {"exponent", "1e1", 10},
        {"upper-case exponent", "2.5E2", 250},
        {"empty text", "", 0},
        {"letter first", "x5", 0},
        {"sign alone", "-", 0},
        {"point alone", ".", 0},
        {"sign and point alone", "-.", 0},
        {"trailing point", "5.", 5},
        {"negative", "-3.0", -3},
        {"second point ends the number", "1.2.3", 1.2},
        {"comma ends the number", "1,5", 1},
        {"e without digits is not an exponent", "1e", 1},
        {"e and sign without digits is not an exponent", "1e+", 1},
        {"hex prefix reads the leading 0", "0x10", 0},
        {"infinity is not a number", "infinity", 0},
        {"inf is not a number", "inf", 0},
        {"nan is not a number", "nan", 0},
        {"overflow", "1e400", inf},
        {"negative overflow", "-1e400", -inf},
        {"underflow", "1e-400", 0},
        {"denormal kept", "4e-320", 4e-320},
        {"leading tab, newline, vertical tab, form feed, return", "\t\n\v\f\r 2.5", 2.5},
        {"plus sign, fraction only, negative exponent", "+.5e-1", 0.05},
        {"many digits correctly rounded", "3.14159265358979323846264338327950", std::numbers::pi},
    };
    // Half the smallest denormal, written out exactly: it rounds to even (0);
    // any digit that is not zero behind it, however far, rounds it up.
    const QByteArray halfway = "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000024703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125";
    // Texts far longer than a double can hold check that no digit is lost. For a 1 followed by
    // 1000 zeros and e-1000, a reader that kept 800 digits and forgot the other 201 would compute
    // 10^799 x 10^-1000 = 10^-201 where 1 is right.
    const Case longCases[] = {
        {"32,767 digits overflow", QByteArray(32767, '7'), inf},
        {"a fraction of 32,765 digits", "1." + QByteArray(32765, '3'), 4.0 / 3.0},
        {"32,767 zeros are zero", QByteArray(32767, '0'), 0},
        {"exactly halfway rounds to even", halfway + QByteArray(2000, '0'), 0},
        {"a last digit 2,000 places behind the halfway point rounds up", halfway + QByteArray(2000, '0') + "1",
         std::numeric_limits<double>::denorm_min()},
        {"900 ones after the point", "." + QByteArray(900, '1'), 1.0 / 9.0},
        {"whole digits beyond the first 800 keep their place", "1" + QByteArray(1000, '0') + "e-1000", 1.0},
        {"an exponent beyond any range", "1e99999999999999999999", inf},
    };
    // The rows are added twice with the same expected value, since the decimal point must be read
    // the same way whatever the locale's own separator is. Even in the comma locale "1,5" stays 1.
    for (const Case &c : longCases) {
        QTest::newRow(c.name) << c.text << c.expected << false;
        QTest::addRow("%s, comma locale", c.name) << c.text << c.expected << true;
    }
    for (const Case &c : cases) {
        QTest::newRow(c.name) << c.text << c.expected << false;
        QTest::addRow("%s, comma locale", c.name) << c.text << c.expected << true;
    }
}

// Reads one text under the row's locale and demands the exact double.
void TestKernels::textToNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    QFETCH(bool, commaLocale);
    // A named object, so that the chosen locale lasts through the conversion below; a temporary
    // would be gone before it.
    const LocaleScope locale(commaLocale ? LocaleScope::DecimalComma : LocaleScope::C);
    if (!locale.active())
        QSKIP(noCommaLocale);

    // The view carries its own length, so the reader must stop at the end of the view and not rely
    // on a terminating zero.
    const double actual = calc::TextToNumber(std::string_view(text.constData(), std::size_t(text.size())));
    // Plain equality rather than a tolerance, because correct rounding leaves one right answer and
    // because the infinite rows compare equal this way. It treats -0.0 and 0.0 as equal; the
    // bitwise tests tell them apart.
    QVERIFY2(actual == expected, mismatch(actual, expected).constData());
}

// Short decimals are read without the C library, as an integer and a power
// of ten; around the edges of that (15 and 16 digits, 10^22 and 10^23,
// halfway cases) the value is the C library's to the bit.
void TestKernels::textToNumberAsTheCLibrary_data()
{
    QTest::addColumn<QByteArray>("text");
    // The text doubles as the row's name. One halfway case is 9007199254740993, which is 2^53 + 1:
    // it lies midway between the doubles ending in 992 and 994 and must round to the even one,
    // 992. 1e22 is the largest power of ten that a double holds exactly; 1e23 is already rounded.
    for (const char *text :
         {"0.1", "0.3", "4.35", "1.15", "0.825", "27.0", "-0.0", "000123.4500", "999999999999999", "999999999999999.9",
          "123456789012345", "1234567890123456", "9007199254740993", "0.000000000000000000001", "1e22", "1e23",
          "1e-22", "1e-23", "123456789012345e7", "123456789012345e8", "3.0e-22", "8.98846567431158e307",
          "2.2250738585072011e-308", "4.9406564584124654e-324", "0.30000000000000004", "1.7976931348623157e308",
          "5e-324", "12345678901234567890e-20", "7.8232", "685.80", "20.955", "1.0000000000000002",
          "0.99999999999999989", "9.5367431640625e-7"})
        QTest::newRow(text) << QByteArray(text);
}

// Runs in the locale the program starts with and compares with the C library's reading of the same
// string.
void TestKernels::textToNumberAsTheCLibrary()
{
    QFETCH(QByteArray, text);
    const std::string shown = text.toStdString();
    const double actual = calc::TextToNumber(shown);
    const double expected = strtodC(shown);
    // The bits are compared because == would accept 0.0 for the row "-0.0", where the sign must
    // survive.
    QVERIFY2(std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected),
             bitsMismatch(shown, actual, expected).constData());
}

// Decimals of 1 to 18 digits, the point anywhere, exponents either side:
// each read to the bit as the C library reads it (a fixed seed).
void TestKernels::randomDecimalsAsTheCLibrary()
{
    // The standard fixes the output of this generator, and the remainders below are plain integer
    // arithmetic, so each platform tests the same texts. A standard distribution could give
    // different ones. Adding or moving a draw changes the texts that follow it.
    std::mt19937_64 random(20261221);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The point may fall on any place from 0 to digits. With 3 digits, 0 gives a text like
        // .123, 1 gives 1.23, and 3 is never reached by the loop below, so the text stays a whole
        // number.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Appended one after the other: GCC 12's -Wrestrict misreads a
        // "e" + std::to_string(...) here.
        if (random() % 2) {
            text += 'e';
            // The remainder 0 to 60 less 30 gives exponents from -30 to 30. With at most 18 digits
            // a nonzero value lies between 10^-48 and 10^48, far from overflow and denormals,
            // which the fixed rows cover.
            text += std::to_string(static_cast<int>(random() % 61) - 30);
        }
        const double actual = calc::TextToNumber(text);
        const double expected = strtodC(text);
        // Ends at the first miss. There is no row name here to identify the input, so the message
        // carries the text itself.
        if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected))
            QFAIL(bitsMismatch(text, actual, expected).constData());
    }
}

// Rows for the volume that the flutes take out of the barrel. The cutter radius is half the flute
// width: up to that depth the cross section is a circular segment, beyond it a half disc with a
// rectangle above.
void TestKernels::fluteVolume_data()
{
    QTest::addColumn<double>("numFlutes");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // The radius is 0.1095, so the half disc is 1.5708 x 0.01199025 = 0.0188343 and the rectangle
    // 0.219 x (0.125 - 0.1095) = 0.0033945. Their sum, 0.0222288 square inches, times 18 in and 6
    // flutes gives 2.4007087.
    QTest::newRow("initial flutes: rectangle and half disc") << 6.0 << 0.219 << 0.125 << 18.0 << 2.4007087476
                                                              << 1e-12;
    // The expected figure has five decimals, so the tolerance is half a unit in its last place.
    QTest::newRow("shallow flutes: circular segment") << 6.0 << 0.219 << 0.08 << 18.0 << 1.34471 << 5e-6;
    // At depth = radius the segment is a half disc formed through the rounded
    // angle constants: 0.01745 * 1.5708 * 114.6 / 2 = 1.570619358 r^2 ...
    QTest::newRow("depth equal to the cutter radius: segment") << 1.0 << 2.0 << 1.0 << 1.0 << 1.570619358 << 1e-12;
    // ... while just past it the half disc uses 3.1416 / 2 = 1.5708 r^2.
    QTest::newRow("depth just past the cutter radius: rectangle") << 1.0 << 2.0 << 1.0 + 1e-9 << 1.0 << 1.5708
                                                                   << 1e-8;
    // Depth 0: atan(1 / 0) is pi/2, and 1.5708 - pi/2 leaves a sliver of a
    // sector, r^2 * 0.01745 * 114.6 * (1.5708 - pi/2) / 2 per inch.
    const double r = 0.219 / 2;
    QTest::newRow("depth 0: only the 1.5708 - pi/2 leftover")
        << 6.0 << 0.219 << 0.0 << 18.0
        << r * r * 0.01745 * 114.6 * (1.5708 - std::numbers::pi / 2) / 2 * 18 * 6 << 1e-15;
    // The cutter radius is 0 here, so any positive depth takes the rectangle form. With a width of
    // 0 the result must be exactly 0, hence the tolerance of 0.
    QTest::newRow("width 0: rectangle of no width") << 6.0 << 0.0 << 0.125 << 18.0 << 0.0 << 0.0;
    QTest::newRow("no flutes") << 0.0 << 0.219 << 0.125 << 18.0 << 0.0 << 0.0;
    QTest::newRow("flute length 0") << 6.0 << 0.219 << 0.125 << 0.0 << 0.0 << 0.0;
    // The count is a plain factor and is not rounded to whole flutes: 2.4007087 / 6 x 2.5 =
    // 1.0002953.
    QTest::newRow("fractional flute count used unchanged") << 2.5 << 0.219 << 0.125 << 18.0
                                                           << 2.4007087476 * 2.5 / 6 << 1e-12;
}

// Compares one computed volume with its row, within the tolerance given there.
void TestKernels::fluteVolume()
{
    QFETCH(double, numFlutes);
    QFETCH(double, width);
    QFETCH(double, depth);
    QFETCH(double, length);
    QFETCH(double, expected);
    QFETCH(double, tolerance);

    const double actual = calc::fluteVolume(numFlutes, width, depth, length);
    QVERIFY2(within(actual, expected, tolerance), mismatch(actual, expected).constData());
}

// Inputs whose volume has no value must come out as NaN rather than as a believable number. They
// have a table of their own because NaN fails any comparison with an expected figure.
void TestKernels::fluteVolumeNotANumber_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");

    QTest::newRow("width 0 and depth 0: 0/0") << 0.0 << 0.0;
    // The radius is 0.1095 and the bottom of the cut lies 0.1195 from the cutter's center, so the
    // squared half chord is 0.01199 - 0.01428 = -0.00229.
    QTest::newRow("negative depth: square root of a negative") << 0.219 << -0.01;
    QTest::newRow("width not a number") << std::nan("") << 0.125;
    QTest::newRow("depth not a number") << 0.219 << std::nan("");
}

void TestKernels::fluteVolumeNotANumber()
{
    QFETCH(double, width);
    QFETCH(double, depth);

    // The count and the length are ordinary numbers, so a NaN can only stem from the width or the
    // depth.
    const double actual = calc::fluteVolume(6, width, depth, 18);
    QVERIFY2(std::isnan(actual), QByteArray::number(actual, 'g', 17).constData());
}

void TestKernels::fluteWeightShown_data()
{
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QByteArray>("shown");

    // The volume 2.4007087 cubic inches times 0.276 lb per cubic inch is 0.6625956 lb.
    QTest::newRow("initial flutes") << 0.125 << 0.66259561 << 1e-8 << QByteArray("  0.66 lbs.");
    QTest::newRow("shallow flutes") << 0.08 << 0.37114 << 5e-6 << QByteArray("  0.37 lbs.");
    // The leftover volume at depth 0 is about 4.76e-6 cubic inches, which at 0.276 lb per cubic
    // inch weighs 1.31e-6 lb and vanishes in the two decimals shown.
    QTest::newRow("depth 0: about a millionth of a pound") << 0.0 << 1.3e-6 << 1e-7 << QByteArray("  0.00 lbs.");
}

// Checks the weight twice, as a number and as the text shown, so that a change in the value and a
// change in the format fail separately.
void TestKernels::fluteWeightShown()
{
    QFETCH(double, depth);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    QFETCH(QByteArray, shown);

    const double weight = calc::fluteVolume(6, 0.219, depth, 18) * calc::steelDensity;
    QVERIFY2(within(weight, expected, tolerance), mismatch(weight, expected).constData());
    // The format's own space comes before a field of five characters, so 0.66 is preceded by two
    // spaces.
    QCOMPARE(bytes(WString::Format(" %5.2f lbs.", weight)), shown);
}

// Rows for both deflection formulas. The last column is the text with six decimals that the user
// sees.
void TestKernels::deflection_data()
{
    QTest::addColumn<bool>("straight");
    QTest::addColumn<double>("taperLength");
    QTest::addColumn<double>("cylLength");
    QTest::addColumn<double>("cylDiameter");
    QTest::addColumn<double>("muzDiameter");
    QTest::addColumn<double>("boreSize");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("group 1, tapered") << false << 22.0 << 5.0 << 1.25 << 0.925 << 0.308 << 0.0022572 << 1e-7
                                      << QByteArray("0.002257");
    QTest::newRow("initial texts, tapered") << false << 19.0 << 5.0 << 1.20 << 0.825 << 0.308 << 0.001924 << 5e-7
                                            << QByteArray("0.001924");
    QTest::newRow("group 4, straight") << true << 0.0 << 27.0 << 1.25 << 1.25 << 0.308 << 0.001895 << 5e-7
                                       << QByteArray("0.001895");
    // Only the cylinder length counts in the straight formula, so the 22 in taper is ignored.
    // Deflection grows with the cube of the length, so the 27 in figure above scales to 0.001895 x
    // (5 / 27)^3 = 0.000012.
    QTest::newRow("straight with a tapered barrel's boxes: 5 in cylinder only")
        << true << 22.0 << 5.0 << 1.25 << 0.925 << 0.308 << 0.000012 << 5e-7 << QByteArray("0.000012");
}

// Calls the formula that the row's flag selects; the straight one receives neither the taper
// length nor the muzzle diameter.
void TestKernels::deflection()
{
    QFETCH(bool, straight);
    QFETCH(double, taperLength);
    QFETCH(double, cylLength);
    QFETCH(double, cylDiameter);
    QFETCH(double, muzDiameter);
    QFETCH(double, boreSize);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    QFETCH(QByteArray, shown);

    const double actual =
        straight ? calc::straightDeflection(cylLength, cylDiameter, boreSize)
                 : calc::taperedDeflection(taperLength, cylLength, cylDiameter, muzDiameter, boreSize);
    QVERIFY2(within(actual, expected, tolerance), mismatch(actual, expected).constData());
    // The width of 6 never pads here: a leading 0, the point and six decimals already take eight
    // characters.
    QCOMPARE(bytes(WString::Format("%6.6f", actual)), shown);
}

void TestKernels::taperedUniformTube_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("boreSize");

    QTest::newRow("27 in, 1.25 in, .308 bore") << 27.0 << 1.25 << 0.308;
    QTest::newRow("19 in, 1.20 in, .308 bore") << 19.0 << 1.20 << 0.308;
    QTest::newRow("10 in, 1.00 in, .224 bore") << 10.0 << 1.00 << 0.224;
}

// A "taper" that does not narrow, with no cylinder behind it, is the straight
// tube integrated numerically. For the integrand x^2 the trapezoid rule over n
// intervals overshoots by exactly 1 / (2 n^2), which pins 100 intervals, the
// half-weighted ends and the sampling up to the full taper length.
void TestKernels::taperedUniformTube()
{
    QFETCH(double, length);
    QFETCH(double, diameter);
    QFETCH(double, boreSize);

    // The same diameter at both ends removes the narrowing, and cylinder length 0 removes the
    // second part, which leaves the integration by itself.
    const double numeric = calc::taperedDeflection(length, 0, diameter, diameter, boreSize);
    const double exact = calc::straightDeflection(length, diameter, boreSize);
    // In the ratio the load and the stiffness cancel, so one expected value serves tubes of any
    // size.
    const double ratio = numeric / exact;
    // This is 1.00005. With 99 intervals it would be about 1.000051, which is off by a thousand
    // times the tolerance used below.
    const double expected = 1 + 1 / (2.0 * 100 * 100);
    QVERIFY2(within(ratio, expected, 1e-9), mismatch(ratio, expected).constData());
}

void TestKernels::taperedParts_data()
{
    QTest::addColumn<double>("taperLength");
    QTest::addColumn<double>("cylLength");
    QTest::addColumn<double>("cylDiameter");
    QTest::addColumn<double>("muzDiameter");
    QTest::addColumn<double>("boreSize");

    QTest::newRow("group 1") << 22.0 << 5.0 << 1.25 << 0.925 << 0.308;
    QTest::newRow("initial texts") << 19.0 << 5.0 << 1.20 << 0.825 << 0.308;
    QTest::newRow("group 5") << 23.0 << 11.0 << 2.25 << 1.25 << 0.308;
}

// The deflection is a taper part plus a cylinder part. With cylinder length 0
// only the taper part is left, so the difference is the cylinder from the end
// of the taper to the clamp: a straight tube of the full length less one of
// the taper's length. With taper length 0 only the cylinder part is left, a
// straight tube, and no 0/0 of the empty taper leaks into it.
void TestKernels::taperedParts()
{
    QFETCH(double, taperLength);
    QFETCH(double, cylLength);
    QFETCH(double, cylDiameter);
    QFETCH(double, muzDiameter);
    QFETCH(double, boreSize);

    const double whole = calc::taperedDeflection(taperLength, cylLength, cylDiameter, muzDiameter, boreSize);
    const double taperOnly = calc::taperedDeflection(taperLength, 0, cylDiameter, muzDiameter, boreSize);
    // For group 1 this is the tube of 27 in less that of 22 in. As deflection goes with the cube
    // of the length, the cylinder's share is (19683 - 10648) / 19683, or about 46 percent of the
    // full tube.
    const double cylinder = calc::straightDeflection(taperLength + cylLength, cylDiameter, boreSize)
                            - calc::straightDeflection(taperLength, cylDiameter, boreSize);
    // Without this check a taper part of 0 would go unnoticed, since the whole would then equal
    // the cylinder part and the difference below would still match. A NaN fails here too.
    QVERIFY(taperOnly > 0);
    // The tolerance is relative, because deflections are only some thousandths of an inch and a
    // fixed limit would mean something different for each barrel.
    QVERIFY2(within(whole - taperOnly, cylinder, 1e-12 * cylinder), mismatch(whole - taperOnly, cylinder).constData());

    // The muzzle diameter is still the narrower one, but with no taper it must not influence the
    // result.
    const double noTaper = calc::taperedDeflection(0, cylLength, cylDiameter, muzDiameter, boreSize);
    const double straight = calc::straightDeflection(cylLength, cylDiameter, boreSize);
    QVERIFY(std::isfinite(noTaper));
    QVERIFY2(within(noTaper, straight, 1e-12 * straight), mismatch(noTaper, straight).constData());
}

void TestKernels::deflectionInfinite_data()
{
    QTest::addColumn<bool>("straight");

    QTest::newRow("straight, bore as wide as the barrel") << true;
    QTest::newRow("tapered without taper, bore as wide as the cylinder") << false;
}

// A bore as wide as the barrel leaves no steel and a stiffness of 0. Both formulas must then give
// positive infinity and not NaN.
void TestKernels::deflectionInfinite()
{
    QFETCH(bool, straight);

    const double actual = straight ? calc::straightDeflection(27, 1.25, 1.25)
                                   : calc::taperedDeflection(0, 27, 1.25, 1.25, 1.25);
    QCOMPARE(actual, inf);
}

// Rows for the weight as a sum of volumes. Two use the full template barrel; the others set nearly
// everything to 0, so that a failure points to a single term.
void TestKernels::barrelWeight_data()
{
    QTest::addColumn<double>("barrelLength");
    QTest::addColumn<double>("boreSize");
    QTest::addColumn<double>("threadLength");
    QTest::addColumn<double>("cylLength");
    QTest::addColumn<double>("taperLength");
    QTest::addColumn<double>("threadDiameter");
    QTest::addColumn<double>("cylDiameter");
    QTest::addColumn<double>("muzDiameter");
    QTest::addColumn<double>("fluteVolume");
    QTest::addColumn<double>("expected");

    // Expected figures are the exact decimal results of the volume terms
    // times 0.276; the double result is within a few units of 1e-15 of them.
    QTest::newRow("initial texts, no flutes") << 27.0 << 0.308 << 1.0 << 5.0 << 19.0 << 1.00 << 1.20 << 0.825
                                              << 0.0 << 5.1806601704088;
    // The flutes take 2.4007087476 x 0.276 = 0.6625956 lb off the 5.1806602 lb of the row above.
    QTest::newRow("initial texts, initial flutes removed") << 27.0 << 0.308 << 1.0 << 5.0 << 19.0 << 1.00 << 1.20
                                                           << 0.825 << 2.4007087476 << 4.5180645560712;
    // One inch of a 1 in round bar is 0.7854 cubic inches, which at 0.276 lb per cubic inch is
    // 0.2167704 lb.
    QTest::newRow("tenon alone") << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.2167704;
    // The cylinder length is measured from the breech and includes the tenon, so 3 in with a 1 in
    // tenon counts as 2 in of cylinder.
    QTest::newRow("cylinder measured with the tenon") << 0.0 << 0.0 << 1.0 << 3.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0
                                                      << 0.4335408;
    // The cylinder term is not held at 0: 1 - 3 = -2 in gives a negative weight.
    QTest::newRow("tenon longer than the cylinder subtracts") << 0.0 << 0.0 << 3.0 << 1.0 << 0.0 << 0.0 << 1.0 << 0.0
                                                              << 0.0 << -0.4335408;
    // A frustum's volume is 0.2618 x length x (D^2 + Dd + d^2): 0.2618 x 10 x (1 + 0.5 + 0.25) =
    // 4.5815 cubic inches, or 1.264494 lb.
    QTest::newRow("taper frustum") << 0.0 << 0.0 << 0.0 << 0.0 << 10.0 << 0.0 << 1.0 << 0.5 << 0.0 << 1.264494;
    // The bore is subtracted over the barrel length and not over the sum of the sections, which is
    // 0 here, so the result is negative: 20 x 0.7854 x 0.25 = 3.927 cubic inches.
    QTest::newRow("bore removed over the barrel length") << 20.0 << 0.5 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                                         << 0.0 << -1.083852;
    QTest::newRow("flute volume removed") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0 << -0.276;
}

void TestKernels::barrelWeight()
{
    QFETCH(double, barrelLength);
    QFETCH(double, boreSize);
    QFETCH(double, threadLength);
    QFETCH(double, cylLength);
    QFETCH(double, taperLength);
    QFETCH(double, threadDiameter);
    QFETCH(double, cylDiameter);
    QFETCH(double, muzDiameter);
    QFETCH(double, fluteVolume);
    QFETCH(double, expected);

    // The fields share one type, so naming them keeps two swapped dimensions from compiling
    // unnoticed.
    const calc::BarrelDimensions d{.barrelLength = barrelLength,
                                   .boreSize = boreSize,
                                   .threadLength = threadLength,
                                   .cylLength = cylLength,
                                   .taperLength = taperLength,
                                   .threadDiameter = threadDiameter,
                                   .cylDiameter = cylDiameter,
                                   .muzDiameter = muzDiameter};

    const double actual = calc::barrelWeight(d, fluteVolume);
    QVERIFY2(within(actual, expected, 1e-14), mismatch(actual, expected).constData());
}

void TestKernels::contourWeight_data()
{
    QTest::addColumn<double>("barrelLength");
    QTest::addColumn<double>("bore");
    // The sections lie flat in groups of three, in the order tenon, cylinder, then any tapers.
    QTest::addColumn<QVector<double>>("sections"); // length, start and end diameter each
    QTest::addColumn<double>("expected");

    // A bar of 1 in over 10 in: 10 x 0.7854 in^3 of steel.
    QTest::newRow("plain bar") << 10.0 << 0.0 << QVector<double>{0, 0, 0, 10, 1, 1, 0, 1, 1} << 2.167704;
    // Tenon 0.4417875, cylinder 4.523904, two tapers 8.71794 and 2.52637
    // in^3, less a bore of 0.62832 in^3, at 0.276 lb/in^3.
    QTest::newRow("second taper")
        << 20.0 << 0.2 << QVector<double>{1, 0.75, 0.75, 4, 1.2, 1.2, 10, 1.2, 0.9, 5, 0.9, 0.7} << 4.300544094;
}

// A contour of any number of sections: every one after the cylinder is a
// frustum.
void TestKernels::contourWeight()
{
    QFETCH(double, barrelLength);
    QFETCH(double, bore);
    QFETCH(QVector<double>, sections);
    QFETCH(double, expected);

    calc::Barrel barrel;
    barrel.length = barrelLength;
    barrel.bore = bore;
    // Takes whole groups of three only; one or two numbers left at the end are ignored. Twelve
    // numbers give four sections, starting at 0, 3, 6 and 9.
    for (qsizetype i = 0; i + 2 < sections.size(); i += 3)
        barrel.contour.push_back({sections[i], sections[i + 1], sections[i + 2]});
    const double actual = calc::barrelWeight(barrel, 0.0);
    QVERIFY2(within(actual, expected, 1e-12), mismatch(actual, expected).constData());
}

// The boxes' numbers as one barrel: the cylinder section is what the tenon
// leaves of the cylinder length, and the stiffness takes the cylinder length
// as typed, where the two sections' lengths do not add up to it.
void TestKernels::barrelOfBoxes()
{
    // In the boxes' order: barrel, bore, thread, cylinder, taper; thread,
    // cylinder and muzzle diameter; the flutes' number, width, depth, length.
    const calc::BoxNumbers n{27, 0.3, 1.1, 5.3, 19, 1, 1.2, 0.825, 6, 0.219, 0.125, 18};
    // The conversion works on numbers that have already been read from the boxes, so no text or
    // locale is involved in this test.
    const calc::Barrel barrel = calc::barrelOf(n);
    const calc::Contour expected{{1.1, 1, 1}, {5.3 - 1.1, 1.2, 1.2}, {19, 1.2, 0.825}};
    // An exact comparison works because the expected cylinder length comes from the same
    // subtraction, 5.3 - 1.1, and so carries the same rounding error.
    QVERIFY(barrel.contour == expected);
    // A check on the inputs themselves: the rounded difference plus 1.1 misses 5.3 in the last
    // place. Lengths such as 5 and 1 add up exactly and would not show the case this test is
    // about.
    QVERIFY(barrel.tenon().length + barrel.cylinder().length != 5.3);
    QCOMPARE(barrel.cylinderLength, 5.3);
    // The flag selects the straight formula when true and the tapered one when false. The
    // comparisons tie the barrel's values to the functions that take plain numbers.
    QCOMPARE(calc::deflection(barrel, true), calc::straightDeflection(5.3, 1.2, 0.3));
    QCOMPARE(calc::deflection(barrel, false), calc::taperedDeflection(19, 5.3, 1.2, 0.825, 0.3));
    QCOMPARE(calc::fluteVolume(barrel.flutes), calc::fluteVolume(6, 0.219, 0.125, 18));
}

void TestKernels::weightsShownAs_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("expected");

    // The plain template barrel weighs 5.1806601704088004 lb; moving each of
    // its lengths by 0.01 mm moves that by at most 0.0059515 lb in all, so a
    // figure within 0.0109515 lb of it is its own.
    QTest::newRow("its own figure") << QByteArray("5.18") << true << 5.1806601704088004;
    // Figures from 5.185 upward round to 5.19. That edge is 0.0043 above the computed weight and
    // within the 0.0059515 that the lengths allow, so the weight moves to 0.00005 inside it,
    // 5.18505.
    QTest::newRow("next figure up") << QByteArray("5.19") << true << 5.18505;
    // The same from above: the upper edge of 5.17 is 5.175, and the weight stops 0.00005 below it.
    QTest::newRow("next figure down") << QByteArray("5.17") << true << 5.17495;
    // The nearest weight shown as 5.20 is 5.195, which is 0.0143 away and more than rounded
    // lengths can explain.
    QTest::newRow("two figures up") << QByteArray("5.20") << false << 0.0;
    QTest::newRow("two figures down") << QByteArray("5.16") << false << 0.0;
    QTest::newRow("one decimal") << QByteArray("5.2") << false << 0.0;
    // A number reader that stops at the first foreign character would take this as 5.1, but a
    // figure with anything behind it has to be refused.
    QTest::newRow("no number") << QByteArray("5.1x") << false << 0.0;
}

// A row read back from a file: the weight its numbers give, brought within
// the figure the file shows when rounded lengths can explain the miss.
void TestKernels::weightsShownAs()
{
    QFETCH(QByteArray, shown);
    QFETCH(bool, found);
    QFETCH(double, expected);

    // The template's boxes in their order, without flutes.
    const calc::BoxNumbers n{27, 0.308, 1, 5, 19, 1, 1.2, 0.825, 0, 0, 0, 0};
    const std::optional<calc::RowWeights> weights =
        calc::weightsShownAs(n, false, calc::steel, shown.toStdString(), "", false);
    QCOMPARE(weights.has_value(), found);
    // The rows without a match end here, because reading through an empty optional is undefined.
    if (!found)
        return;
    QVERIFY2(within(weights->weight, expected, 1e-12), mismatch(weights->weight, expected).constData());
    // The barrel has no flutes, so this must stay 0 even in the rows where the weight was moved to
    // fit the figure.
    QCOMPARE(weights->removed, 0.0);
}

void TestKernels::templateRow_data()
{
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<bool>("commaLocale");
    QTest::addColumn<QByteArray>("weightShown");
    QTest::addColumn<QByteArray>("expected");

    // The part that plain and fluted rows share. The flute length, width and depth appear even in
    // a plain row; only the flute count is left out there.
    const QByteArray tail = "1.00" + spaces(5) + "1.20" + spaces(4) + ".825" + spaces(5) + "18.0" + spaces(5) + ".219"
                            + spaces(5) + ".125" + spaces(4) + "0.001924";
    const QByteArray plain = "......Weight  =  5.18 lbs.........27.0     1.0       5.0        19.0" + spaces(21) + tail;
    // The star replaces one period, so the weight stays in its column. Around the count there are
    // 7 + 1 + 11 = 19 characters against 21 spaces in the plain row, so the later columns stand
    // two places further left.
    const QByteArray fluted = "..*...Weight  =  4.52 lbs.........27.0     1.0       5.0        19.0" + spaces(7) + "6"
                              + spaces(11) + tail;
    QTest::newRow("plain row") << false << false << QByteArray(" 5.18 lbs.") << plain;
    QTest::newRow("plain row, comma locale") << false << true << QByteArray(" 5.18 lbs.") << plain;
    QTest::newRow("fluted row") << true << false << QByteArray(" 4.52 lbs.") << fluted;
    QTest::newRow("fluted row, comma locale") << true << true << QByteArray(" 4.52 lbs.") << fluted;
}

// The form as it opens: read the texts, compute, build the row, the way a
// click on Compute Barrel Weight does with the straight option not checked.
void TestKernels::templateRow()
{
    QFETCH(bool, fluted);
    QFETCH(bool, commaLocale);
    QFETCH(QByteArray, weightShown);
    QFETCH(QByteArray, expected);
    const LocaleScope locale(commaLocale ? LocaleScope::DecimalComma : LocaleScope::C);
    if (!locale.active())
        QSKIP(noCommaLocale);

    // Not const, because the deflection slot is filled below and has to be set before the row is
    // built.
    calc::RowTexts texts = templateTexts();
    // The values are given by position and must follow the order of the fields: barrel, bore,
    // thread, cylinder and taper length, then the thread, cylinder and muzzle diameters. A swapped
    // pair would still compile.
    const calc::BarrelDimensions d{number(texts[calc::slotBarrelLength]), calc::TextToNumber(templateBoreSize),
                                   number(texts[calc::slotThreadLength]),  number(texts[calc::slotCylLength]),
                                   number(texts[calc::slotTaperLength]),   number(texts[calc::slotThreadDiameter]),
                                   number(texts[calc::slotCylDiameter]),   number(texts[calc::slotMuzDiameter])};
    // Formatted while the row's locale is in force: the expected text has a point in both locales,
    // so a decimal comma here would fail the comparison.
    texts[calc::slotDeflection] = WString::Format(
        "%6.6f", calc::taperedDeflection(d.taperLength, d.cylLength, d.cylDiameter, d.muzDiameter, d.boreSize));
    // A plain barrel passes a volume of 0 although its flute boxes are filled, which gives 5.18
    // lb; with the flutes taken out it is 4.52 lb.
    const double flutes = fluted ? calc::fluteVolume(number(texts[calc::slotNumFlutes]), number(texts[calc::slotFluteWidth]),
                                                     number(texts[calc::slotFluteDepth]), number(texts[calc::slotFluteLength]))
                                 : 0.0;
    const double weight = calc::barrelWeight(d, flutes);

    QCOMPARE(bytes(WString::Format("%5.2f lbs.", weight)), weightShown);
    QCOMPARE(bytes(calc::resultRow(weight, fluted, texts)), expected);
}

void TestKernels::rowWithEmptyTexts_data()
{
    QTest::addColumn<double>("weight");
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<QByteArray>("expected");

    // With every text empty only the literal pieces remain: 8 periods, the
    // spaces before the diameters (21, or 7 + 11 around the flute count), and
    // the spaces between the last six columns.
    const QByteArray plainTail = "........" + spaces(5 + 7 + 8) + spaces(21) + spaces(5 + 4 + 5 + 5 + 5 + 4);
    // The flute count is empty as well, so only the 7 and 11 spaces around it are left, 18 against
    // 21 in the plain row.
    const QByteArray flutedTail = "........" + spaces(5 + 7 + 8) + spaces(7 + 11) + spaces(5 + 4 + 5 + 5 + 5 + 4);
    QTest::newRow("below 10 lb: leading space") << 5.1806601704088 << false
                                                << "......Weight  =  5.18 lbs." + plainTail;
    // 123.46 needs six characters, so the field of five grows by one and the rest of the row moves
    // right.
    QTest::newRow("100 lb or more: no leading space") << 123.456 << false
                                                      << "......Weight  = 123.46 lbs." + plainTail;
    // The sign counts toward the width: -1.23 fills the five characters exactly.
    QTest::newRow("negative: minus sign inside the width") << -1.234 << false
                                                           << "......Weight  = -1.23 lbs." + plainTail;
    QTest::newRow("fluted: marker and flute count column") << 4.5180645560712 << true
                                                          << "..*...Weight  =  4.52 lbs." + flutedTail;
}

// Checks the fixed pieces of the row alone, so a wrong separator is not hidden by a column text.
void TestKernels::rowWithEmptyTexts()
{
    QFETCH(double, weight);
    QFETCH(bool, fluted);
    QFETCH(QByteArray, expected);
    const LocaleScope locale(LocaleScope::C);
    // The C locale exists on every system, so a failure to set it is an error here and not a
    // reason to skip.
    QVERIFY(locale.active());

    QCOMPARE(bytes(calc::resultRow(weight, fluted, calc::RowTexts{})), expected);
}

// Supplies a main function with an application object that needs no display. The class with
// Q_OBJECT is defined in this source file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestKernels)
#include "tst_kernels.moc"
