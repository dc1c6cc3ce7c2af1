// WString's printf-style formatting: the program's formats give what the C
// library gives in the "C" locale, whatever the process locale, and the
// values printf would spell differently are pinned.
#include "LocaleScope.h"
#include "VisibleText.h"
#include "WString.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot named like it. That slot then runs once per row and fetches the columns by
// name, so a column's name and type must agree in both. The slots share no state and can run in
// any order.
class TestWString : public QObject {
    Q_OBJECT

private slots:
    void formatsOneDouble_data();
    void formatsOneDouble();
    void decimalPointIgnoresTheLocale();
    void formatsOneText();
    void concatenatesInCallOrder();
    void showsEveryCharacter_data();
    void showsEveryCharacter();
    void stopsAtTheCharactersAskedFor();
    void controlsAsPictures_data();
    void controlsAsPictures();
    void cellsAndCuts_data();
    void cellsAndCuts();
    void wordsIsolated_data();
    void wordsIsolated();
};

void TestWString::formatsOneDouble_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("length, padded to five") << "%5.1f" << 3.0 << "  3.0";
    // 21.75 is exact in binary, so this is a true tie between 21.7 and 21.8, and the even last
    // digit wins.
    QTest::newRow("length, rounded half to even binary") << "%5.1f" << 21.75 << " 21.8";
    // The six characters already exceed the width of 3, so no padding is added and nothing is cut.
    QTest::newRow("width is a minimum") << "%3.1f" << 1234.5 << "1234.5";
    QTest::newRow("negative") << "%5.1f" << -3.0 << " -3.0";
    // -0.0 < 0 is false, so this row fails if Format takes the sign from a comparison instead of
    // the sign bit.
    QTest::newRow("negative zero keeps its sign") << "%5.2f" << -0.0 << "-0.00";
    // The digits come from the absolute value, 0.001, which rounds to 0.00; the sign still comes
    // from the value before rounding.
    QTest::newRow("tiny negative rounds to -0.00") << "%5.2f" << -0.001 << "-0.00";
    QTest::newRow("diameter") << "%4.3f" << 2.25 << "2.250";
    QTest::newRow("weight with unit") << "%5.2f lbs." << 5.18066 << " 5.18 lbs.";
    QTest::newRow("weight of 100 lb or more") << "%5.2f lbs." << 123.456 << "123.46 lbs.";
    // One blank is literal text before the '%', the other pads the four characters of 0.66 to the
    // width of 5.
    QTest::newRow("leading blank kept") << " %5.2f lbs." << 0.6626 << "  0.66 lbs.";
    QTest::newRow("six decimals") << " %6.6f in" << 0.0022572 << " 0.002257 in";
    QTest::newRow("below half a millionth") << "%6.6f" << 4e-7 << "0.000000";
    QTest::newRow("denormal") << "%5.2f" << 5e-324 << " 0.00";
    // 1e22 is exactly representable as a double, so the digits are a one and 22 zeros with no
    // stray tail.
    QTest::newRow("huge value written in full") << "%3.1f" << 1e22 << "10000000000000000000000.0";
    // The value has 309 integer digits, so Qt's own fixed notation supplies the expected text.
    QTest::newRow("largest double") << "%.0f" << std::numeric_limits<double>::max()
                                    << QString::fromLatin1(QByteArray::number(std::numeric_limits<double>::max(), 'f', 0));
    QTest::newRow("infinity padded") << "%5.2f lbs." << inf << "  inf lbs.";
    QTest::newRow("minus infinity") << "%5.1f" << -inf << " -inf";
    QTest::newRow("not-a-number has no sign") << "%5.2f lbs." << nan << "  nan lbs.";
    // The not-a-number branch passes an empty sign and never looks at the sign bit; the width of 6
    // still adds three blanks.
    QTest::newRow("negative not-a-number has no sign either") << "%6.6f" << -nan << "   nan";
    QTest::newRow("default precision") << "%f" << 1.5 << "1.500000";
    // The bar makes the trailing blanks visible: three characters of 2.0, then three blanks up to
    // the width of 6.
    QTest::newRow("left aligned") << "%-6.1f|" << 2.0 << "2.0   |";
    // Sign and digits take five of six places, so one zero goes in, after the sign and not before
    // it.
    QTest::newRow("zero padded") << "%06.2f" << -1.5 << "-01.50";
    QTest::newRow("plus sign") << "%+.1f" << 1.0 << "+1.0";
    // The "%%" lies behind the conversion, so it is the copying of the tail that turns it into one
    // '%'.
    QTest::newRow("percent sign") << "%.0f%%" << 50.0 << "50%";
}

void TestWString::formatsOneDouble()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(WString::Format(format.toStdString(), value).str()), text);
}

void TestWString::decimalPointIgnoresTheLocale()
{
    const LocaleScope locale(LocaleScope::DecimalComma);
    // Without such a locale the compare below would pass and prove nothing, so the test reports a
    // skip instead.
    if (!locale.active())
        QSKIP("no decimal-comma locale installed");
    QCOMPARE(WString::Format("%5.2f lbs.", 5.18066).str(), std::string(" 5.18 lbs."));
}

void TestWString::formatsOneText()
{
    QCOMPARE(WString::Format("Date: %s\n", std::string_view("Sun Dec  7")).str(), std::string("Date: Sun Dec  7\n"));
    // Two characters in a width of 5 leave three blanks, put on the left as there is no '-' flag.
    QCOMPARE(WString::Format("[%5s]", std::string_view("ab")).str(), std::string("[   ab]"));
    // A text containing a percent sign is copied, not interpreted.
    QCOMPARE(WString::Format("%s!", std::string_view("100%")).str(), std::string("100%!"));
}

void TestWString::concatenatesInCallOrder()
{
    WString text;
    QVERIFY(text.IsEmpty());
    // The three appends go through the three overloads of +=: C string, WString and string_view.
    text += "a";
    text += WString("b");
    text += std::string_view("c");
    // operator+ takes its left side by value, so the sum is built in a copy and text still holds
    // three characters for the next check.
    QCOMPARE((text + "d").str(), std::string("abcd"));
    QCOMPARE(text.Length(), std::size_t(3));
    text.Clear();
    QVERIFY(text.IsEmpty());
}

void TestWString::showsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text unchanged") << QByteArray("27.0 \xc3\xa9") << QString::fromUtf8("27.0 \u00e9");
    QTest::newRow("CR LF as control pictures") << QByteArray("a\r\nb") << QString::fromUtf8("a\u240d\u240ab");
    // The explicit length is needed because the constructor would otherwise stop at the NUL. The
    // literal is split so that the 2 is not read as part of the octal escape.
    QTest::newRow("NUL does not end the text") << QByteArray("1\0" "2", 3) << QString::fromUtf8("1\u24002");
    QTest::newRow("tab and DEL") << QByteArray("\t\x7f") << QString::fromUtf8("\u2409\u2421");
    QTest::newRow("C1 control") << QByteArray("a\xc2\x85z") << QString::fromUtf8("a\ufffdz");
    // The literal is split because a hex escape takes every hex digit that follows, here the first
    // digits of the number.
    QTest::newRow("right-to-left override") << QByteArray("\xe2\x80\xae" "0.001924")
                                            << QString::fromUtf8("\ufffd0.001924");
    QTest::newRow("marks and isolates") << QByteArray("\xe2\x80\x8e\xe2\x80\x8f\xe2\x81\xa6\xe2\x81\xa9")
                                        << QString::fromUtf8("\ufffd\ufffd\ufffd\ufffd");
    QTest::newRow("line and paragraph separators") << QByteArray("\xe2\x80\xa8\xe2\x80\xa9")
                                                   << QString::fromUtf8("\ufffd\ufffd");
    QTest::newRow("broken UTF-8, one stand-in per byte") << QByteArray("a\xff\xe2\x80z")
                                                          << QString::fromUtf8("a\ufffd\ufffd\ufffdz");
    // The two bytes decode to 0x2F, below the 0x80 a two-byte form must reach, so the first is
    // rejected and the second is then a stray continuation byte.
    QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf") << QString::fromUtf8("\ufffd\ufffd");
    QTest::newRow("four-byte character kept") << QByteArray("\xf0\x9f\x94\xa9") << QString::fromUtf8("\U0001f529");
}

void TestWString::showsEveryCharacter()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    // The view takes its length from the array, so a row with a NUL inside reaches the function
    // whole.
    const std::string_view in(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(QString::fromStdString(wtext::visible(in)), shown);
}

// A text written for another program: the controls but tab, CR and LF as
// their pictures, and read back as the controls.
void TestWString::controlsAsPictures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain text unchanged") << QByteArray("27.0 \xc3\xa9") << QString::fromUtf8("27.0 \u00e9");
    QTest::newRow("tab, CR and LF kept") << QByteArray("a\tb\r\nc") << QString::fromUtf8("a\tb\r\nc");
    QTest::newRow("NUL, BEL and ESC") << QByteArray("1\0" "2\a3\x1b", 6) << QString::fromUtf8("1\u24002\u24073\u241b");
    QTest::newRow("unit separator and DEL") << QByteArray("\x1f\x7f") << QString::fromUtf8("\u241f\u2421");
    // The function works byte by byte, and both bytes of U+0085 are above 0x7F, so they are
    // copied; visible() replaces the same character.
    QTest::newRow("C1 control kept") << QByteArray("a\xc2\x85z") << QString::fromUtf8("a\u0085z");
}

// Checks the text written, then the way back. The way back gives the original only for a text
// without control pictures of its own, so no row may hold one. The byte loop compares as unsigned
// char, since UTF-8 bytes would be negative in a signed char and fail the test.
void TestWString::controlsAsPictures()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, written);
    const std::string_view in(text.constData(), static_cast<std::size_t>(text.size()));
    const std::string out = wtext::controlPictures(in);
    QCOMPARE(QString::fromStdString(out), written);
    // No control but tab, CR and LF is left in what is written.
    for (const char ch : out)
        QVERIFY((static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) || ch == '\t' || ch == '\r' || ch == '\n');
    QCOMPARE(QByteArray::fromStdString(wtext::picturesToControls(out)), text);
}

void TestWString::stopsAtTheCharactersAskedFor()
{
    // The limit counts characters, not bytes: CR and LF each use one though their pictures take
    // three bytes, which leaves room for one letter of "abc".
    QCOMPARE(wtext::visible("\r\nabc", 3), std::string("\u240d\u240a" "a"));
    QCOMPARE(wtext::visible("abc", 0), std::string());
    QCOMPARE(wtext::visible("ab", 10), std::string("ab"));
}

void TestWString::cellsAndCuts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("head"); // what fits `columns` cells

    QTest::newRow("ASCII, one cell each") << QByteArray("27.0 1.5") << 8 << 4 << "27.0";
    QTest::newRow("Hebrew letters, one cell each") << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") << 4 << 2
                                                   << QString::fromUtf8("של");
    // The e fills the single column; the mark takes no cell and is still accepted, and the a would
    // make two.
    QTest::newRow("a combining mark stays with its letter")
        << QByteArray("e\xcc\x81" "ab") << 3 << 1 << QString::fromUtf8("é");
    // The pictures and the x take 2 + 2 + 1 cells. With three columns the second picture would
    // reach four, so the cut comes after the first and one column stays empty.
    QTest::newRow("control pictures take two cells") << QByteArray("\xe2\x90\x8d\xe2\x90\x8a" "x") << 5 << 3
                                                     << QString::fromUtf8("␍");
    QTest::newRow("wide character not split, cut before it")
        << QByteArray("a\xe4\xb8\xad") << 3 << 2 << "a";
    // The character needs two cells and has one, but nothing has been taken yet, so it is
    // accepted. A caller cutting a text piece by piece would otherwise loop forever.
    QTest::newRow("too wide for the whole room: taken, so a cut moves on")
        << QByteArray("\xe4\xb8\xad" "a") << 3 << 1 << QString::fromUtf8("中");
    // With zero columns the exception for a first character does not apply, so the head is empty.
    QTest::newRow("no room: nothing") << QByteArray("abc") << 3 << 0 << "";
    QTest::newRow("all of a short text") << QByteArray("ab") << 2 << 10 << "ab";
}

void TestWString::cellsAndCuts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cells);
    QFETCH(int, columns);
    QFETCH(QString, head);
    const std::string_view in(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(wtext::cells(in), std::size_t(cells));
    // The cut is an offset in bytes, not in cells or characters, so it goes straight into substr.
    const std::size_t cut = wtext::headWithin(in, std::size_t(columns));
    QCOMPARE(QString::fromStdString(std::string(in.substr(0, cut))), head);
}

void TestWString::wordsIsolated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("isolated");
    // Built from their code numbers because both characters are invisible in an editor.
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces only") << "   " << "   ";
    // The pop comes directly after the word, before the spaces. The last word has no space behind
    // it and is closed at the end of the text.
    QTest::newRow("each word, spaces kept between")
        << QString::fromUtf8("  27.0   שלום 1.5")
        << "  " + fsi + "27.0" + pdi + "   " + fsi + QString::fromUtf8("שלום") + pdi + " " +
               fsi + "1.5" + pdi;
    QTest::newRow("trailing spaces") << ".825  " << fsi + ".825" + pdi + "  ";
}

void TestWString::wordsIsolated()
{
    QFETCH(QString, text);
    QFETCH(QString, isolated);
    QCOMPARE(QString::fromStdString(wtext::isolatedWords(text.toStdString())), isolated);
}

// The main function made here needs no GUI. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWString)
#include "tst_wstring.moc"
