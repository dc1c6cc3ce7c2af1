// The page builder: date text, page text, line cutting and line placement,
// checked against the page layout column by column and line by line.
#include "LocaleScope.h"
#include "VisibleText.h"
#include "page.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>

#include <chrono>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace {

// The page's plain grid, as the sheet's placement must reproduce it for an
// ordinary table: line k goes to (10, 10 + k * lineStep); lineStep is the
// font's ascent, so lines sit closer than the full character height. Empty
// lines are left out but keep their place. A line whose y does not fit in
// an int lies below any printable area and is left out too.
std::vector<report::PlacedLine> plainGrid(const std::vector<std::string> &lines, int lineStep)
{
    constexpr int left = 10;
    constexpr int top = 10;
    std::vector<report::PlacedLine> placed;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty())
            continue;
        const std::int64_t y = top + static_cast<std::int64_t>(k) * lineStep;
        // y moves in one direction as k grows, so once it has left the int range every later line
        // is outside it too, and the loop can end instead of going on to the next line.
        if (y > INT_MAX || y < INT_MIN)
            break;
        placed.push_back({left, static_cast<int>(y), lines[k]});
    }
    return placed;
}

using Words = QList<std::pair<int, QByteArray>>; // 1-based column, word

// A line built from its column table alone: spaces everywhere except where
// a word starts. Compared with the page line, this also proves that every
// gap is made of spaces and that the line has the stated length.
std::string lineFromColumns(std::size_t length, const Words &words)
{
    // The length must reach the end of the last word. A word running past the end makes replace
    // lengthen the line, and a column beyond length + 1 makes it throw, so a wrong length shows up
    // in a comparison rather than being cut off silently.
    std::string line(length, ' ');
    for (const auto &[column, word] : words)
        line.replace(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(word.size()),
                     word.toStdString());
    return line;
}

// The length is the last column of the last word: "Defle-" starts at 144 and has six characters,
// so the line ends at 149. Nothing pads it to the width of the second heading line.
const std::string heading1 = lineFromColumns(149, {{37, "Bore"},
                                                   {45, "Barrel"},
                                                   {54, "Thread"},
                                                   {63, "Cylinder"},
                                                   {73, "Taper"},
                                                   {81, "#Flutes"},
                                                   {91, "Thrd"},
                                                   {98, "Cyl"},
                                                   {106, "Muz"},
                                                   {113, "Flute"},
                                                   {123, "Cutter"},
                                                   {133, "Flute"},
                                                   {144, "Defle-"}});
// "ction" starts at 146 and ends at 150, which makes this the widest line of the head. The least
// width in the fittedColumns cases, 150 columns, is this line's length.
const std::string heading2 = lineFromColumns(150, {{45, "Length"},
                                                   {54, "Length"},
                                                   {63, "Length"},
                                                   {73, "Length"},
                                                   {95, "Dia"},
                                                   {102, "Dia"},
                                                   {110, "Dia"},
                                                   {118, "Length"},
                                                   {127, "Width"},
                                                   {136, "Depth"},
                                                   {146, "ction"}});
// Under the second heading line, each measure's unit under the last word of
// its heading; none under #Flutes.
const std::string unitsLine = lineFromColumns(149, {{37, "(in)"},
                                                    {45, "(in)"},
                                                    {54, "(in)"},
                                                    {63, "(in)"},
                                                    {73, "(in)"},
                                                    {95, "(in)"},
                                                    {102, "(in)"},
                                                    {110, "(in)"},
                                                    {118, "(in)"},
                                                    {127, "(in)"},
                                                    {136, "(in)"},
                                                    {146, "(in)"}});

// 24 visible characters and an LF. The day is padded with a space to two places, hence the two
// spaces in front of the 7. The LF belongs to the text, and the page uses it as the title line's
// break, so checks of the title take just the first 24 characters.
constexpr std::string_view sampleDate = "Mon Dec  7 09:05:03 2026\n";

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

std::vector<std::string> linesOfPage(const std::vector<std::string> &rows)
{
    // The row count and the callback come from the same vector, and at() throws if the builder
    // asks for an index outside it, so a fetch past the last row cannot go unnoticed.
    const WString text =
        report::pageText(sampleDate, rows.size(), [&rows](std::size_t i) { return rows.at(i); });
    return report::pageLines(text.str());
}

std::tm tmOf(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    // The value initialisation clears tm_yday and tm_isdst, which are not set below. The weekday
    // is taken as given, with 0 for Sunday, and nothing here works it out from the date, so a
    // caller has to pass the one that matches. December 2026 becomes tm_mon 11 and tm_year 126.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = weekday;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Sets TZ for the lifetime of the object and puts the old value back
// (through Qt, which also tells the Windows C runtime).
class ZoneGuard {
public:
    // The new zone is in force from here to the end of the object's life, for the whole process
    // and not just the calling function. Guards must therefore end in the reverse order of their
    // making, as nested scopes do.
    explicit ZoneGuard(const char *zone)
    {
        // The old value is copied into a string before TZ is changed, because the pointer from
        // getenv may no longer be valid once the environment is written.
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        qputenv("TZ", zone);
        // The C library keeps its own reading of TZ; tzset makes it take up the new value before
        // any conversion to local time.
        tzset();
    }
    ~ZoneGuard()
    {
        // An unset TZ and one set to an empty string are different states, and the optional keeps
        // them apart: without a value the variable is removed again instead of being set to empty.
        if (m_old)
            qputenv("TZ", m_old->c_str());
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back when it is destroyed, while the first guard is still
    // meant to hold the new one.
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

private:
    std::optional<std::string> m_old;
};

// A grid of 150 columns of one unit and lines ten units apart, on a page
// that holds `lines` whole lines (line k from 10 + 10k to 12 below that).
report::PageGrid gridOf(std::size_t lines, std::size_t columns = report::headingColumns)
{
    return {0, 1.0, columns, 10, 12, static_cast<int>(10 + 12 + 10 * (lines - 1))};
}

report::PageText pageOf(const std::vector<std::string> &rows)
{
    // Unlike linesOfPage, this goes through buildPage, whose result also carries where each row
    // starts in the text. layOut, pageLinesAt and fittedColumns need those starts to tell the head
    // from the rows and one row from the next.
    return report::buildPage(sampleDate, rows.size(), [&rows](std::size_t i) { return rows.at(i); });
}

// The grid line each drawn text of a page lies on, with its text.
QList<std::pair<int, QString>> drawnLines(const report::PageText &page, const report::PageLayout &layout,
                                          std::size_t number, const report::PageGrid &grid)
{
    QList<std::pair<int, QString>> out;
    for (const report::PlacedLine &line : report::pageLinesAt(page.text.str(), page.rowStarts, layout, number, grid))
        out.append({(line.y - 10) / grid.lineStep, QString::fromStdString(line.text)});
    return out;
}

} // namespace

// Checks the report functions from the pieces up to whole pages: dates, page text and its cutting
// into lines, then fitting, continuing and paging, then the table rows and headings. Qt Test runs
// the private slots in the order declared here, and a slot ending in _data first fills the table
// from which the slot of the same name is run once for each row. The expected lines come from the
// column tables and helpers above, not from the code under test. Several slots share a name with
// the function they check, so the calls in their bodies must keep the report:: prefix.
class TestPage : public QObject {
    Q_OBJECT

private slots:
    void pageLayout_data();
    void pageLayout();
    void titleLine();
    void headingColumns_data();
    void headingColumns();
    void rowsFetchedOnceInOrder();
    void longTable();

    void dateText_data();
    void dateText();
    void dateTextIgnoresLocale();
    void dateTextOfTimePoint_data();
    void dateTextOfTimePoint();

    void pageLines_data();
    void pageLines();

    void placeLines_data();
    void placeLines();

    void textColumn_data();
    void textColumn();
    void fittedColumns_data();
    void fittedColumns();
    void continued_data();
    void continued();
    void continuedKeepsEveryCharacter();
    void pages_data();
    void pages();
    void ordinaryTableOnThePlainGrid();
    void pageNumbers();
    void printOrder_data();
    void printOrder();

    void tableRow_data();
    void tableRow();
    void headingsNameTheirUnits();
    void leastPoints_data();
    void leastPoints();
    void trailingColumns();
    void tableRowOnThePage();
};

// The counts follow from the layout: ten head lines, two empty ones, then a row on every second
// line from 12 on. A table of n rows whose last is not empty has 11 + 2n lines, so 13, 15 and 17
// for one, two and three rows.
void TestPage::pageLayout_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("empty table: ten lines") << QStringList{} << 10;
    QTest::newRow("one row on line 12") << QStringList{"row A"} << 13;
    QTest::newRow("two rows on lines 12 and 14") << QStringList{"row A", "row B"} << 15;
    QTest::newRow("three rows") << QStringList{"row A", "row B", "row C"} << 17;
    QTest::newRow("empty first row keeps the second on line 14") << QStringList{"", "row B"} << 15;
    QTest::newRow("empty middle row keeps the third on line 16")
        << QStringList{"row A", "", "row C"} << 17;
    QTest::newRow("duplicate rows both kept") << QStringList{"same", "same"} << 15;
    QTest::newRow("leading and trailing spaces of a row kept") << QStringList{"  padded  "} << 13;
    // The trailing CR LF in front of an empty last row closes the line before
    // it and yields nothing more: nothing visible is lost.
    QTest::newRow("empty last row adds no line of its own") << QStringList{"row A", ""} << 14;
}

void TestPage::pageLayout()
{
    QFETCH(QStringList, rows);
    QFETCH(int, lineCount);

    const std::vector<std::string> rowTexts = toStd(rows);
    const std::vector<std::string> lines = linesOfPage(rowTexts);
    QCOMPARE(lines.size(), static_cast<std::size_t>(lineCount));

    const std::string title =
        "Quellmark" + std::string(72, ' ') + "Date: " + std::string(sampleDate.substr(0, 24));
    const std::vector<std::string> top = {"", "", title, "", "", "", heading1, "", heading2, unitsLine};
    for (std::size_t k = 0; k < top.size(); ++k) {
        QVERIFY2(lines.at(k) == top[k], qPrintable(QStringLiteral("line %1: \"%2\"")
                                                       .arg(k)
                                                       .arg(QString::fromStdString(lines.at(k)))));
    }
    if (rowTexts.empty())
        return;

    QCOMPARE(lines.at(10), std::string());
    QCOMPARE(lines.at(11), std::string());
    for (std::size_t j = 0; j < rowTexts.size(); ++j) {
        const std::size_t rowLine = 12 + 2 * j;
        if (rowLine < lines.size())
            QCOMPARE(lines[rowLine], rowTexts[j]);
        else
            QVERIFY(rowTexts[j].empty());
        if (rowLine + 1 < lines.size())
            QCOMPARE(lines[rowLine + 1], std::string());
    }
}

// Reads the title by searching rather than by comparing it whole, so that a failure tells which
// part moved. The name has 9 characters and 72 spaces follow, so "Date: " begins at index 81.
void TestPage::titleLine()
{
    const std::vector<std::string> lines = linesOfPage({});
    const std::string &title = lines.at(2);
    QCOMPARE(title.find("Quellmark"), std::size_t(0));
    const std::size_t afterName = std::string_view("Quellmark").size();
    const std::size_t datePos = title.find("Date: ");
    QVERIFY(datePos != std::string::npos);
    QCOMPARE(datePos - afterName, std::size_t(72));
    // The first character after the name that is not a space has to be the D of "Date: ", which
    // proves that the gap of 72 holds nothing else.
    QCOMPARE(title.find_first_not_of(' ', afterName), datePos);
    // The date text follows "Date: " whole, its LF used up as a line break.
    QCOMPARE(title.substr(datePos + 6), std::string("Mon Dec  7 09:05:03 2026"));

    const WString text = report::pageText(sampleDate, 0, [](std::size_t) { return std::string(); });
    // The whole text is searched, not just the title, because a tab anywhere would make the
    // columns depend on how the output device expands it.
    QVERIFY(text.str().find('\t') == std::string::npos);
    QVERIFY(text.str().starts_with("\r\nQuellmark "));
}

void TestPage::headingColumns_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("word");

    const std::pair<int, const char *> line1[] = {
        {37, "Bore"},   {45, "Barrel"}, {54, "Thread"}, {63, "Cylinder"}, {73, "Taper"},
        {81, "#Flutes"}, {91, "Thrd"},  {98, "Cyl"},      {106, "Muz"},
        {113, "Flute"}, {123, "Cutter"}, {133, "Flute"},  {144, "Defle-"}};
    const std::pair<int, const char *> line2[] = {
        {45, "Length"}, {54, "Length"}, {63, "Length"},  {73, "Length"},
        {95, "Dia"},    {102, "Dia"},   {110, "Dia"},    {118, "Length"},
        {127, "Width"}, {136, "Depth"}, {146, "ction"}};
    for (const auto &[column, word] : line1)
        QTest::addRow("heading 1 \"%s\" at column %d", word, column) << 6 << column << QByteArray(word);
    for (const auto &[column, word] : line2)
        QTest::addRow("heading 2 \"%s\" at column %d", word, column) << 8 << column << QByteArray(word);
    for (const int column : {37, 45, 54, 63, 73, 95, 102, 110, 118, 127, 136, 146})
        QTest::addRow("unit at column %d", column) << 9 << column << QByteArray("(in)");
}

// Each word on its own, read off the page, so a shifted column names itself.
void TestPage::headingColumns()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QByteArray, word);

    const std::string text = linesOfPage({}).at(static_cast<std::size_t>(line));
    const std::size_t start = static_cast<std::size_t>(column - 1);
    QCOMPARE(text.substr(start, static_cast<std::size_t>(word.size())), word.toStdString());
    // The neighbours must be a space or the end of the line, or a longer word containing this one
    // would pass. Looking one character back needs a column of at least 2; the smallest in the
    // table is 37. The end of the line is allowed for the last words: "Defle-" ends at index 149,
    // which is the length of its line.
    QCOMPARE(text.at(start - 1), ' ');
    const std::size_t end = start + static_cast<std::size_t>(word.size());
    QVERIFY(end == text.size() || text.at(end) == ' ');
}

// Holds pageText to asking for each row exactly once, from the first to the last. The callback
// records its index on every call, so a second pass, for instance to measure the rows, would show
// up as extra entries.
void TestPage::rowsFetchedOnceInOrder()
{
    std::vector<std::size_t> calls;
    const WString text = report::pageText(sampleDate, 4, [&calls](std::size_t i) {
        calls.push_back(i);
        return "row " + std::to_string(i);
    });
    QCOMPARE(calls, (std::vector<std::size_t>{0, 1, 2, 3}));
    // The units line ends in its LF, then each row behind a CR LF.
    QVERIFY(text.str().ends_with("ction\r" + unitsLine.substr(0, 149) + "\n\r\nrow 0\r\nrow 1\r\nrow 2\r\nrow 3"));
}

void TestPage::longTable()
{
    const std::size_t rowCount = 100000;
    const WString text = report::pageText(sampleDate, rowCount,
                                          [](std::size_t i) { return "row " + std::to_string(i); });
    const std::vector<std::string> lines = report::pageLines(text.str());
    QCOMPARE(lines.size(), 11 + 2 * rowCount);
    QCOMPARE(lines.at(12), std::string("row 0"));
    QCOMPARE(lines.at(12 + 2 * 54321), std::string("row 54321"));
    QCOMPARE(lines.at(13 + 2 * 54321), std::string());
    QCOMPARE(lines.back(), "row " + std::to_string(rowCount - 1));
}

void TestPage::dateText_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QByteArray>("expected");

    // Every weekday, 6 to 12 December 2026.
    const char *weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // 6 December 2026 is a Sunday, so day 6 + w has weekday w. The run also crosses from one digit
    // to two: Wednesday the 9th still has the padding space, Thursday the 10th does not.
    for (int w = 0; w < 7; ++w) {
        const int day = 6 + w;
        const QByteArray expected = QByteArray(weekdays[w]) + " Dec " +
                                    QByteArray(day < 10 ? " " : "") + QByteArray::number(day) +
                                    " 12:00:00 2026\n";
        QTest::addRow("weekday %s", weekdays[w]) << 2026 << 12 << day << w << 12 << 0 << 0 << expected;
    }

    // Every month, on its 1st in 2026.
    const std::pair<const char *, const char *> months[] = {
        {"Jan", "Thu"}, {"Feb", "Sun"}, {"Mar", "Sun"}, {"Apr", "Wed"}, {"May", "Fri"}, {"Jun", "Mon"},
        {"Jul", "Wed"}, {"Aug", "Sat"}, {"Sep", "Tue"}, {"Oct", "Thu"}, {"Nov", "Sun"}, {"Dec", "Tue"}};
    // The weekday numbers of the firsts of the months, 0 for Sunday. They must agree with the
    // names paired with the months above: January has 4 and "Thu". tmOf does not work them out, so
    // a wrong entry would make a correct dateText fail.
    const int firstWeekday[] = {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2};
    for (int m = 0; m < 12; ++m) {
        const QByteArray expected =
            QByteArray(months[m].second) + ' ' + months[m].first + "  1 12:00:00 2026\n";
        QTest::addRow("month %s", months[m].first)
            << 2026 << m + 1 << 1 << firstWeekday[m] << 12 << 0 << 0 << expected;
    }

    QTest::newRow("day 7: two spaces before the digit")
        << 2026 << 12 << 7 << 1 << 9 << 5 << 3 << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow("day 17: one space")
        << 2026 << 12 << 17 << 4 << 9 << 5 << 3 << QByteArray("Thu Dec 17 09:05:03 2026\n");
    QTest::newRow("day 10: no padding")
        << 2026 << 12 << 10 << 4 << 9 << 5 << 3 << QByteArray("Thu Dec 10 09:05:03 2026\n");
    QTest::newRow("day 31")
        << 2026 << 12 << 31 << 4 << 9 << 5 << 3 << QByteArray("Thu Dec 31 09:05:03 2026\n");
    QTest::newRow("midnight: zero-padded hour, minute, second")
        << 2027 << 1 << 1 << 5 << 0 << 0 << 0 << QByteArray("Fri Jan  1 00:00:00 2027\n");
    QTest::newRow("last second of the day")
        << 2026 << 12 << 31 << 4 << 23 << 59 << 59 << QByteArray("Thu Dec 31 23:59:59 2026\n");
    QTest::newRow("two-digit hour, one-digit minute and second")
        << 2026 << 12 << 17 << 4 << 10 << 1 << 2 << QByteArray("Thu Dec 17 10:01:02 2026\n");
    // A tm may carry second 60, and the text has to show it as it is instead of carrying it over
    // into the next day and year.
    QTest::newRow("leap second")
        << 2016 << 12 << 31 << 6 << 23 << 59 << 60 << QByteArray("Sat Dec 31 23:59:60 2016\n");
    QTest::newRow("year 1970")
        << 1970 << 1 << 1 << 4 << 0 << 0 << 0 << QByteArray("Thu Jan  1 00:00:00 1970\n");
}

void TestPage::dateText()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, weekday);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QByteArray, expected);

    const std::string text = report::dateText(tmOf(year, month, day, weekday, hour, minute, second));
    QCOMPARE(text, expected.toStdString());
    // The layout has a fixed width: weekday 3, month 3, day 2, time 8 and year 4 make 20, with
    // four spaces 24, and the LF is the 25th character.
    QCOMPARE(text.size(), std::size_t(25));
    QCOMPARE(text.back(), '\n');
}

void TestPage::dateTextIgnoresLocale()
{
    // The locale stays switched until the function returns, so all the calls below run under it.
    // Where it cannot be switched the test is skipped, because a pass would then prove nothing.
    const LocaleScope locale(LocaleScope::DecimalComma);
    if (!locale.active())
        QSKIP("no German locale installed");

    // Months and days whose German names differ: Mär, Mai, Okt, Dez; Di, Mi, Do.
    const std::string march = report::dateText(tmOf(2026, 3, 3, 2, 8, 0, 0));
    const std::string may = report::dateText(tmOf(2026, 5, 6, 3, 8, 0, 0));
    const std::string october = report::dateText(tmOf(2026, 10, 1, 4, 8, 0, 0));
    const std::string december = report::dateText(tmOf(2026, 12, 17, 4, 8, 0, 0));
    QCOMPARE(march, std::string("Tue Mar  3 08:00:00 2026\n"));
    QCOMPARE(may, std::string("Wed May  6 08:00:00 2026\n"));
    QCOMPARE(october, std::string("Thu Oct  1 08:00:00 2026\n"));
    QCOMPARE(december, std::string("Thu Dec 17 08:00:00 2026\n"));
}

void TestPage::dateTextOfTimePoint_data()
{
    using namespace std::chrono;
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("utcMilliseconds");
    QTest::addColumn<QByteArray>("expected");

    // Gives the moment in milliseconds since the start of 1970 in UTC, a plain number that fits a
    // test column. Moments before 1970 come out negative.
    const auto at = [](year_month_day date, hours h, minutes m, seconds s, milliseconds ms) {
        return static_cast<qint64>(
            duration_cast<milliseconds>((sys_days(date) + h + m + s + ms).time_since_epoch()).count());
    };
    const year_month_day dec7 = 2026y / December / 7;

    QTest::newRow("whole second kept")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 3s, 0ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(".4 s rounds down")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 400ms) << QByteArray("Mon Dec  7 09:05:02 2026\n");
    // An exact half goes up. std::chrono::round would not do here, since it takes a tie to the
    // even second and would give :02.
    QTest::newRow(".5 s rounds up")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 500ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(".6 s rounds up")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 600ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(":59.6 rounds into the next minute")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 59s, 600ms) << QByteArray("Mon Dec  7 09:06:00 2026\n");
    // The rounding has to come before the split into date and time: 300 ms later it is another
    // year, and the day, month, weekday and year all change along with the seconds.
    QTest::newRow("last moment of a year rounds into the next year")
        << QByteArray("UTC0") << at(2026y / December / 31, 23h, 59min, 59s, 700ms)
        << QByteArray("Fri Jan  1 00:00:00 2027\n");
    // The moment is -1400 ms. Adding half a second gives -900 ms, and cutting that towards zero
    // would yield 0, the first second of 1970. Rounding down after the addition gives -1 s, which
    // is 23:59:59.
    QTest::newRow("before 1970 rounds to nearest, not towards 1970")
        << QByteArray("UTC0") << at(1969y / December / 31, 23h, 59min, 58s, 600ms)
        << QByteArray("Wed Dec 31 23:59:59 1969\n");
    // In a TZ value of this form the number is what has to be added to local time to reach UTC, so
    // EST5 lies five hours behind: 14:05:03 UTC is 09:05:03 there. No summer time is named, so the
    // offset holds all year.
    QTest::newRow("local time, five hours behind UTC")
        << QByteArray("EST5") << at(dec7, 14h, 5min, 3s, 0ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow("local date is the day before the UTC date")
        << QByteArray("EST5") << at(2026y / December / 8, 2h, 0min, 0s, 0ms)
        << QByteArray("Mon Dec  7 21:00:00 2026\n");
}

void TestPage::dateTextOfTimePoint()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, utcMilliseconds);
    QFETCH(QByteArray, expected);

    // The guard has to stand before the call, because dateText turns the time point into local
    // time by the zone in force at that moment.
    const ZoneGuard guard(zone.constData());
    const std::chrono::system_clock::time_point now{std::chrono::milliseconds(utcMilliseconds)};
    QCOMPARE(report::dateText(now), expected.toStdString());
}

// The rule behind the cases: each CR and each LF closes one line, and what is left after the last
// break counts just when it is not empty. So "A\r\nB" gives A, an empty line and B, while "A\n"
// gives A alone.
void TestPage::pageLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty text gives no lines") << QByteArray("") << QStringList{};
    QTest::newRow("text without break is one line") << QByteArray("A") << QStringList{"A"};
    QTest::newRow("CR LF between two runs gives an empty line")
        << QByteArray("A\r\nB") << QStringList{"A", "", "B"};
    QTest::newRow("leading CR LF gives two empty lines")
        << QByteArray("\r\nA") << QStringList{"", "", "A"};
    QTest::newRow("trailing break yields nothing more") << QByteArray("A\n") << QStringList{"A"};
    QTest::newRow("trailing CR LF yields one empty line") << QByteArray("A\r\n") << QStringList{"A", ""};
    QTest::newRow("lone CR is a break") << QByteArray("A\rB") << QStringList{"A", "B"};
    QTest::newRow("lone LF is a break") << QByteArray("A\nB") << QStringList{"A", "B"};
    QTest::newRow("LF CR is two breaks too") << QByteArray("A\n\rB") << QStringList{"A", "", "B"};
    QTest::newRow("two LFs alone give two empty lines") << QByteArray("\n\n") << QStringList{"", ""};
    QTest::newRow("lone CR alone gives one empty line") << QByteArray("\r") << QStringList{""};
    QTest::newRow("spaces and tabs are not breaks")
        << QByteArray(" A \t B ") << QStringList{" A \t B "};
    QTest::newRow("date line: LF and LF then CR LF")
        << QByteArray("Q Date: X\n\n\r\nH") << QStringList{"Q Date: X", "", "", "", "H"};
}

void TestPage::pageLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);

    QCOMPARE(report::pageLines(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
             toStd(lines));
}

// These cases check plainGrid from the top of the file, the yardstick that
// ordinaryTableOnThePlainGrid later holds the real placement against. An error in it would
// otherwise make that comparison worthless.
void TestPage::placeLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lineStep");
    QTest::addColumn<QList<int>>("ys");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("no lines") << QStringList{} << 13 << QList<int>{} << QStringList{};
    QTest::newRow("first line at y 10") << QStringList{"A"} << 13 << QList<int>{10} << QStringList{"A"};
    QTest::newRow("line k at 10 + k * step")
        << QStringList{"A", "B", "C"} << 13 << QList<int>{10, 23, 36} << QStringList{"A", "B", "C"};
    QTest::newRow("empty lines skipped but keep their place")
        << QStringList{"", "", "T", "", "H"} << 50 << QList<int>{110, 210} << QStringList{"T", "H"};
    QTest::newRow("only empty lines draw nothing")
        << QStringList{"", "", ""} << 50 << QList<int>{} << QStringList{};
    QTest::newRow("a line of spaces is drawn")
        << QStringList{"", " "} << 7 << QList<int>{17} << QStringList{" "};
    QTest::newRow("y past the int range is dropped")
        << QStringList{"A", "B", "C"} << INT_MAX / 2 << QList<int>{10, 10 + INT_MAX / 2}
        << QStringList{"A", "B"};
}

void TestPage::placeLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, lineStep);
    QFETCH(QList<int>, ys);
    QFETCH(QStringList, texts);

    const std::vector<report::PlacedLine> placed = plainGrid(toStd(lines), lineStep);
    QCOMPARE(placed.size(), static_cast<std::size_t>(ys.size()));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        QCOMPARE(placed[i].x, 10);
        QCOMPARE(placed[i].y, ys.at(static_cast<qsizetype>(i)));
        QCOMPARE(placed[i].text, texts.at(static_cast<qsizetype>(i)).toStdString());
    }
}

// The expected rule: one margin for both sides, the largest of the paper's left margin, its right
// margin and the least one asked for. The resulting left is counted from the printable area, not
// from the paper's edge. For A4 the margins are 167 and 9921 - 167 - 9587 = 167, so 237 holds:
// left is 237 - 167 = 70 and the width 9921 - 474 = 9447.
void TestPage::textColumn_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("printableLeft");
    QTest::addColumn<int>("printableWidth");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");

    // A4 at 1200 dpi with the toolkit's 10 pt margins, 5 mm = 237 dots.
    QTest::newRow("5 mm where the paper's margins are smaller") << 9921 << 167 << 9587 << 237 << 70 << 9447;
    QTest::newRow("a larger left margin holds on the right too") << 1000 << 100 << 880 << 50 << 0 << 800;
    // The right margin is 1000 - 10 - 850 = 140, larger than the left one of 10 and the 50 asked
    // for. Taken on both sides it gives left 140 - 10 = 130 and width 1000 - 280 = 720.
    QTest::newRow("a larger right margin holds on the left too") << 1000 << 10 << 850 << 50 << 130 << 720;
    // Two margins of 60 would leave 100 - 120 = -20, so the whole printable area is used instead
    // of a negative width.
    QTest::newRow("no room between the margins: the printable area") << 100 << 0 << 100 << 60 << 0 << 100;
}

void TestPage::textColumn()
{
    QFETCH(int, paper);
    QFETCH(int, printableLeft);
    QFETCH(int, printableWidth);
    QFETCH(int, least);
    QFETCH(int, left);
    QFETCH(int, width);
    const report::TextColumn column = report::textColumn({paper, printableLeft, printableWidth, least});
    QCOMPARE(column.left, left);
    QCOMPARE(column.width, width);
}

// The page is made as wide as its widest row, but at least 150 columns and at most 180. A row
// beyond 180 is not counted at all instead of being cut to the limit: lengths 154 and 181 give
// 154, not 180.
void TestPage::fittedColumns_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("columns");
    const auto row = [](int length) { return QString(length, 'x'); };

    QTest::newRow("empty table: the heading") << QStringList{} << 150;
    QTest::newRow("short rows: the heading") << QStringList{"row A", row(150)} << 150;
    QTest::newRow("a 155-character row") << QStringList{"row A", row(155), row(153)} << 155;
    QTest::newRow("up to six fifths of the heading") << QStringList{row(180)} << 180;
    QTest::newRow("a longer row is left to continue") << QStringList{row(154), row(181)} << 154;
    QTest::newRow("a 5,000-character paste shrinks nothing") << QStringList{row(5000)} << 150;
    // The width is in cells, not characters: 100 + 3 * 2 + 47 = 153. The isolate marks in the next
    // case take none and the two letters one each, so that row has 100 + 2 + 50 = 152.
    QTest::newRow("control pictures count two cells")
        << QStringList{row(100) + QString::fromUtf8("\u240d\u240a\u240d") + row(47)} << 153;
    QTest::newRow("isolates take no cell")
        << QStringList{row(100) + QString::fromUtf8("\u2068\u05e9\u05dc\u2069") + row(50)} << 152;
}

void TestPage::fittedColumns()
{
    QFETCH(QStringList, rows);
    QFETCH(int, columns);
    const report::PageText page = pageOf(toStd(rows));
    QCOMPARE(report::fittedColumns(page.text.str(), page.rowStarts), std::size_t(columns));
}

void TestPage::continued_data()
{
    // The first piece may fill all the columns; each later one begins with four spaces and has
    // four cells less for text. With 6 columns, 14 letters become one piece of six and four of
    // two. Text is cut at a space where the line holds one, and inside a word just when it does
    // not.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("fits: one piece") << "abc" << 5 << QStringList{"abc"};
    QTest::newRow("exactly fits") << "abcde" << 5 << QStringList{"abcde"};
    QTest::newRow("empty: one empty piece") << "" << 5 << QStringList{""};
    QTest::newRow("continues indented by four") << "abcdefghij" << 8 << QStringList{"abcdefgh", "    ij"};
    QTest::newRow("each continuation holds four cells less")
        << "abcdefghijklmn" << 6 << QStringList{"abcdef", "    gh", "    ij", "    kl", "    mn"};
    // Spaces at a cut stay on the line they follow, even past its width: the first piece has seven
    // characters for six columns. They show nothing on paper, and in this way no continuation
    // starts with a gap beyond its indent.
    QTest::newRow("the spaces at a cut end its line")
        << "abcd   efgh" << 6 << QStringList{"abcd   ", "    ef", "    gh"};
    QTest::newRow("a number is not cut: the line breaks at the space in front")
        << "12.5 0.001924" << 12 << QStringList{"12.5 ", "    0.001924"};
    QTest::newRow("a word that ends where the line ends")
        << "abc def ghi" << 7 << QStringList{"abc def ", "    ghi"};
    QTest::newRow("the last space the line holds")
        << "ab cd efghij" << 8 << QStringList{"ab cd ", "    efgh", "    ij"};
    // The nine visible cells do not fit into 8. Each piece gets an opening and a closing mark of
    // its own, because every line is drawn separately and an isolate left open would not reach the
    // next one. The indent stays outside the marks.
    QTest::newRow("an isolate cut in two is closed and opened again")
        << QString::fromUtf8("\u2068abc defgh\u2069") << 8
        << QStringList{QString::fromUtf8("\u2068abc \u2069"), QString::fromUtf8("    \u2068defg\u2069"),
                       QString::fromUtf8("    \u2068h\u2069")};
    // The five letters leave one cell and the picture needs two, so it moves down whole; with the
    // indent its line has 4 + 2 = 6 cells, again the full width.
    QTest::newRow("a control picture is not split across lines")
        << QString::fromUtf8("abcde\u240d") << 6 << QStringList{"abcde", QString::fromUtf8("    \u240d")};
}

void TestPage::continued()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QStringList, pieces);
    QStringList out;
    for (const std::string &piece : report::continued(text.toStdString(), std::size_t(columns)))
        out << QString::fromStdString(piece);
    QCOMPARE(out, pieces);
}

// A long row of every kind of character: its pieces joined without their
// indents are the row, no piece shows more than the line holds, and every
// line but the last ends at a space, so that no word or number is cut.
void TestPage::continuedKeepsEveryCharacter()
{
    std::string row;
    // Every entry is a number, with a control picture, two Hebrew letters or a letter with a
    // combining accent behind some of them, and a space at the end. The widest, such as 154 with a
    // picture and the Hebrew letters, takes 3 + 2 + 2 = 7 cells.
    for (int i = 0; i < 400; ++i)
        row += std::to_string(i) + (i % 7 == 0 ? "\u240d" : "") + (i % 11 == 0 ? "\u05e9\u05dc" : "") +
               (i % 13 == 0 ? "e\u0301" : "") + " ";
    // At the narrowest width, 12, a continuation has 8 cells for text, enough for the widest entry
    // of 7. A width under 11 would force a cut inside an entry, and the check below that each line
    // ends at a space would no longer hold.
    for (const std::size_t columns : {150u, 153u, 40u, 12u}) {
        const std::vector<std::string> pieces = report::continued(row, columns);
        QVERIFY(pieces.size() > 1);
        std::string joined = pieces.front();
        // Takes its copy by value and strips the spaces at the end before measuring, since those
        // left at a cut may stand beyond the width and are not seen.
        const auto shown = [](std::string piece) {
            while (piece.ends_with(' '))
                piece.pop_back();
            return wtext::cells(piece);
        };
        QVERIFY(shown(pieces.front()) <= columns);
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            QVERIFY(pieces[i].starts_with("    "));
            // The indent is exactly four spaces. A fifth would mean that a space of the row was
            // carried over to the next line instead of ending the one before it.
            QVERIFY(pieces[i].substr(4, 1) != " ");
            QVERIFY2(shown(pieces[i]) <= columns, pieces[i].c_str());
            QVERIFY2(pieces[i - 1].ends_with(' '), pieces[i - 1].c_str());
            joined += pieces[i].substr(report::continuationIndent);
        }
        QCOMPARE(joined, row);
    }
}

void TestPage::pages_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<QList<int>>("pageStarts"); // row, line of it, for each page
    QTest::addColumn<QList<int>>("firstPageLines"); // the grid lines of page 1's rows

    // With 150 columns the first line takes 150 characters and each continuation 146. So 160
    // characters need two lines, and 150 + 6 * 146 = 1026 fill exactly seven.
    const QString longRow(160, 'x'); // two lines of 150 columns
    const QString tallRow(150 + 146 * 6, 't'); // seven lines
    QTest::newRow("rows on lines 12, 14, 16") << QStringList{"A", "B", "C"} << 100 << QList<int>{0, 0}
                                              << QList<int>{12, 14, 16};
    QTest::newRow("as many rows as fit whole")
        << QStringList{"A", "B", "C", "D", "E", "F", "G"} << 17 << QList<int>{0, 0, 3, 0, 6, 0}
        << QList<int>{12, 14, 16};
    QTest::newRow("a continued row pushes the rows below")
        << QStringList{longRow, "B"} << 100 << QList<int>{0, 0} << QList<int>{12, 13, 15};
    QTest::newRow("no page break inside a row")
        << QStringList{"A", "B", longRow} << 17 << QList<int>{0, 0, 2, 0} << QList<int>{12, 14};
    QTest::newRow("a row taller than a page goes on over the next")
        << QStringList{tallRow} << 17 << QList<int>{0, 0, 0, 5} << QList<int>{12, 13, 14, 15, 16};
    QTest::newRow("and starts on a page of its own")
        << QStringList{"A", tallRow, "C"} << 17 << QList<int>{0, 0, 1, 0, 1, 5} << QList<int>{12};
    QTest::newRow("an empty row keeps its line") << QStringList{"", "B"} << 100 << QList<int>{0, 0}
                                                 << QList<int>{14};
}

void TestPage::pages()
{
    QFETCH(QStringList, rows);
    QFETCH(int, linesPerPage);
    QFETCH(QList<int>, pageStarts);
    QFETCH(QList<int>, firstPageLines);
    const report::PageText page = pageOf(toStd(rows));
    const report::PageGrid grid = gridOf(std::size_t(linesPerPage));
    const report::PageLayout layout = report::layOut(page.text.str(), page.rowStarts, grid);
    QCOMPARE(layout.linesPerPage, std::size_t(linesPerPage));
    QCOMPARE(layout.head.size(), std::size_t(10));
    // Each page start is flattened into two numbers, the row and the line within it, to match the
    // pairs in the test table.
    QList<int> starts;
    for (const report::PageStart &start : layout.pages)
        starts << int(start.row) << int(start.line);
    QCOMPARE(starts, pageStarts);

    QList<int> lines;
    for (const auto &[line, text] : drawnLines(page, layout, 0, grid)) {
        QVERIFY2(line < linesPerPage, qPrintable(text));
        // Lines below 12 belong to the head, and a page number is told by its text. A test row
        // that itself began with "Page " would be dropped here, so none may.
        if (line >= 12 && !text.startsWith("Page "))
            lines << line;
    }
    QCOMPARE(lines, firstPageLines);

    // Every page: the head on its lines, and the rows' lines, joined, give
    // back every row in order (no row here starts with a space, so an
    // indented line is a continuation, also on the next page).
    QString printed;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        const auto drawn = drawnLines(page, layout, p, grid);
        QCOMPARE(drawn.at(0).first, 2);
        QVERIFY(drawn.at(0).second.startsWith("Quellmark"));
        for (const auto &[line, text] : drawn) {
            if (line < 12 || text.startsWith("Page "))
                continue;
            // A "|" marks where a row begins, and a continuation is added without its indent. Two
            // rows A and B give "|A|B" whether or not a page break lies between them, so a lost,
            // doubled or reordered line changes the string.
            printed += text.startsWith("    ") ? text.mid(4) : "|" + text;
        }
    }
    QStringList shown;
    // An empty row keeps its place on the grid but draws nothing, so it has to be left out of the
    // expected string as well.
    for (const QString &row : rows)
        if (!row.isEmpty())
            shown << row;
    QCOMPARE(printed, "|" + shown.join('|'));
}

// A table whose rows fit: the lines, their texts, their order and their
// grid lines are those of the plain page, line k at 10 + k * step.
void TestPage::ordinaryTableOnThePlainGrid()
{
    // The rows cover what placement could disturb: leading spaces, an empty row in the middle, and
    // one of exactly 150 characters, the longest that still fits on one line. With room for 100
    // lines all of it is one page, so no page number is drawn.
    const std::vector<std::string> rows = {"  27.0     1.0   row A", "", "row C", std::string(150, '9')};
    const report::PageText page = pageOf(rows);
    const report::PageGrid grid = gridOf(100);
    const report::PageLayout layout = report::layOut(page.text.str(), page.rowStarts, grid);
    QCOMPARE(layout.pages.size(), std::size_t(1));
    // Just y and text are compared: plainGrid starts its lines at x 10, while this grid has its
    // left edge at 0.
    std::vector<std::pair<int, std::string>> drawn, plain;
    for (const report::PlacedLine &line : report::pageLinesAt(page.text.str(), page.rowStarts, layout, 0, grid))
        drawn.emplace_back(line.y, line.text);
    for (const report::PlacedLine &line : plainGrid(report::pageLines(page.text.str()), grid.lineStep))
        plain.emplace_back(line.y, line.text);
    QCOMPARE(drawn, plain);
}

void TestPage::pageNumbers()
{
    std::vector<std::string> rows(7, "row");
    const report::PageText page = pageOf(rows);
    // The left edge of 100 and cells two units wide make sure that both enter the x of the number;
    // with 0 and 1.0 leaving either out would go unseen. The bottom edge again gives 17 lines, so
    // the seven rows need three pages.
    const report::PageGrid grid{100, 2.0, 150, 10, 12, 10 + 12 + 10 * 16};
    const report::PageLayout layout = report::layOut(page.text.str(), page.rowStarts, grid);
    QCOMPARE(layout.pages.size(), std::size_t(3));
    for (std::size_t p = 0; p < 3; ++p) {
        const std::vector<report::PlacedLine> lines =
            report::pageLinesAt(page.text.str(), page.rowStarts, layout, p, grid);
        const std::string number = "Page " + std::to_string(p + 1) + " of 3";
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const report::PlacedLine &line) { return line.text == number; });
        QVERIFY2(found != lines.end(), number.c_str());
        // On the title line, ending at column 150; it takes no line of rows.
        QCOMPARE(found->y, 10 + 2 * 10);
        // The number is placed so that its last character ends the last column. "Page 1 of 3" has
        // 11 characters, so it starts at 100 + (150 - 11) * 2 = 378.
        QCOMPARE(found->x, 100 + int((150 - number.size()) * 2));
    }
    // The index counts from 0 and the printed number from 1. This total has two digits, unlike the
    // one in the loop.
    QCOMPARE(report::pageNumber(1, 12), std::string("Page 2 of 12"));

    // One page: no number.
    const report::PageText short_ = pageOf({"row"});
    const report::PageLayout one = report::layOut(short_.text.str(), short_.rowStarts, grid);
    for (const report::PlacedLine &line : report::pageLinesAt(short_.text.str(), short_.rowStarts, one, 0, grid))
        QVERIFY(!line.text.starts_with("Page "));
}

// from and to count pages from 1 and include both ends, with 0 and 0 standing for the whole
// document, while the order holds indices from 0. Pages 2 to 3 in two collated copies are
// therefore 1, 2, 1, 2; uncollated, all copies of one page come before the next page.
void TestPage::printOrder_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("all pages once") << 3 << 0 << 0 << 1 << true << false << QList<int>{0, 1, 2};
    QTest::newRow("pages 2 to 2") << 3 << 2 << 2 << 1 << true << false << QList<int>{1};
    QTest::newRow("two copies, collated") << 3 << 0 << 0 << 2 << true << false << QList<int>{0, 1, 2, 0, 1, 2};
    QTest::newRow("two copies, each page's together")
        << 3 << 0 << 0 << 2 << false << false << QList<int>{0, 0, 1, 1, 2, 2};
    QTest::newRow("range and copies") << 3 << 2 << 3 << 2 << true << false << QList<int>{1, 2, 1, 2};
    QTest::newRow("a range past the end is cut") << 3 << 2 << 9 << 1 << true << false << QList<int>{1, 2};
    // A start beyond the last page gives an empty order. Cutting both ends to the document instead
    // would print the last page, which was not asked for.
    QTest::newRow("a range beyond the document: nothing") << 3 << 5 << 6 << 1 << true << false << QList<int>{};
    QTest::newRow("last page first") << 3 << 0 << 0 << 1 << true << true << QList<int>{2, 1, 0};
    QTest::newRow("no copy count means one") << 2 << 0 << 0 << 0 << true << false << QList<int>{0, 1};
}

void TestPage::printOrder()
{
    QFETCH(int, pages);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, order);
    QList<int> out;
    // The settings are given by position and three of them are ints, so a swap of from, to and
    // copies would still compile; their order here has to match the struct's.
    for (const std::size_t p : report::printOrder(std::size_t(pages), {from, to, copies, collate, lastFirst}))
        out << int(p);
    QCOMPARE(out, order);
}

using Placed = QList<std::pair<int, QString>>; // 1-based column in cells, text

// A line put together from where each text starts, counted in cells.
std::string spaced(const Placed &texts)
{
    // The texts must come in column order without overlapping. The gap is an unsigned difference,
    // so a column already used up would wrap to a huge count and append would throw.
    std::string line;
    for (const auto &[column, text] : texts) {
        // The used width is measured again in cells for every text, because bytes, characters and
        // columns differ for Hebrew letters, control pictures and isolate marks.
        const std::size_t used = wtext::cells(line);
        line.append(std::size_t(column - 1) - used, ' ');
        line += text.toStdString();
    }
    return line;
}

// Both weight texts have 34 characters, which leaves columns 35 and 36 free in front of the bore's
// block at 37.
const QString plainWeight = "......Weight  =  5.18 lbs.........";
const QString flutedWeight = "..*...Weight  =  4.70 lbs.........";
// The template's texts, heading by heading; the number of flutes left empty.
const QStringList templateFields = {"27.0", "1.0", "5.0", "19.0", "",  "1.00",
                                    "1.20", ".825", "18.0", ".219", ".125", "0.001924"};
const QString fsi = QString::fromUtf8("\u2068");

// The row's line on paper, from its weight and its fields by heading (as
// many as there are headings).
std::string tableRowOf(const QString &weight, const QStringList &fields, const QString &bore = {})
{
    // The converted strings stay in locals that outlive the call to tableRow, and texts is
    // complete before row takes anything from it, since a vector that grows may move its strings.
    // The code is thus right whether the members of row copy a text or just refer to it.
    const std::string boreText = bore.toStdString();
    std::vector<std::string> texts;
    for (const QString &field : fields)
        texts.push_back(field.toStdString());
    const std::string weightText = weight.toStdString();
    report::RowFields row;
    row.weight = weightText;
    row.bore = boreText;
    // Reads texts without a bounds check, so a caller has to pass at least tableFields entries.
    for (std::size_t k = 0; k < report::tableFields; ++k)
        row.fields[k] = texts[k];
    return report::tableRow(row);
}
const QString pdi = QString::fromUtf8("\u2069");

// Fields are right-aligned in their blocks with at least one blank in front. One that is too wide
// starts at the second column of its block and runs on to the right; the next is moved just if it
// would touch it, and then stands one space behind. The deflection is the exception: it starts at
// 144 and grows to the right.
void TestPage::tableRow_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("bore");
    QTest::addColumn<QString>("line");

    // Each field ends at the column before the next heading: Barrel 45-53,
    // Thread 54-62, Cylinder 63-72, Taper 73-80, #Flutes 81-90, Thrd 91-97,
    // Cyl 98-105, Muz 106-112, Flute 113-122, Cutter 123-132, Flute 133-143;
    // the deflection starts at 144, so the flute depth ends at 142, one
    // space in front of it.
    const Placed templateRow = {{1, plainWeight}, {50, "27.0"},  {60, "1.0"},  {70, "5.0"},
                                {77, "19.0"},     {94, "1.00"},  {102, "1.20"}, {109, ".825"},
                                {119, "18.0"},    {129, ".219"}, {139, ".125"}, {144, "0.001924"}};
    QTest::newRow("the template's row: the #Flutes block empty")
        << plainWeight << templateFields << QString() << QString::fromStdString(spaced(templateRow));

    QStringList fluted = templateFields;
    fluted[4] = "6";
    Placed flutedRow = templateRow;
    flutedRow[0].second = flutedWeight;
    // Goes in behind the weight and the first four fields, because spaced needs its texts in
    // column order. A single digit in the block 81 to 90 stands at 90.
    flutedRow.insert(5, {90, "6"});
    QTest::newRow("a fluted row: the number of flutes under #Flutes")
        << flutedWeight << fluted << QString() << QString::fromStdString(spaced(flutedRow));

    QTest::newRow("the bore right-aligned in its block, 37 to 44")
        << plainWeight << templateFields << ".308"
        << QString::fromStdString(spaced({{1, plainWeight}, {41, ".308"}, {50, "27.0"}, {60, "1.0"}, {70, "5.0"},
                                          {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "0.001924"}}));
    QTest::newRow("a millimetre bore and a weight of 100 kg")
        << "......Weight  = 123.46 kg........" << templateFields << "7.82"
        << QString::fromStdString(spaced({{1, "......Weight  = 123.46 kg........"}, {41, "7.82"}, {50, "27.0"},
                                          {60, "1.0"}, {70, "5.0"}, {77, "19.0"}, {94, "1.00"}, {102, "1.20"},
                                          {109, ".825"}, {119, "18.0"}, {129, ".219"}, {139, ".125"},
                                          {144, "0.001924"}}));
    // The bore has 13 characters for a block of 8, so it runs from 38 to 50. The barrel length
    // would start at 50 and moves to 52; it ends at 55, which leaves the thread length at 60 where
    // it was.
    QTest::newRow("a bore too wide for its block pushes the barrel length")
        << plainWeight << templateFields << "0.30800000001"
        << QString::fromStdString(spaced({{1, plainWeight}, {38, "0.30800000001"}, {52, "27.0"}, {60, "1.0"},
                                          {70, "5.0"}, {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "0.001924"}}));

    QStringList heavy = templateFields;
    heavy[0] = "36.0";
    QTest::newRow("a weight of 100 lb moves no field")
        << "......Weight  = 123.46 lbs........." << heavy << QString()
        << QString::fromStdString(spaced({{1, "......Weight  = 123.46 lbs........."}, {50, "36.0"}, {60, "1.0"},
                                          {70, "5.0"}, {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "0.001924"}}));

    QStringList widest = templateFields;
    widest[0] = "27.00000"; // 8 characters: the widest that fits its block of 9
    widest[11] = "-0.0000123";
    QTest::newRow("the widest field that fits, and a wider deflection")
        << plainWeight << widest << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {46, "27.00000"}, {60, "1.0"}, {70, "5.0"},
                                          {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "-0.0000123"}}));

    // Written from 55, the twelve characters end at 66. That reaches into the Cylinder block, but
    // the 5.0 there starts at 70, so nothing moves.
    QStringList longThread = templateFields;
    longThread[1] = "1.0000000001"; // 12 characters in a block of 9
    QTest::newRow("a long field starts in its block; the next still fits its own")
        << plainWeight << longThread << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {50, "27.0"}, {55, "1.0000000001"}, {70, "5.0"},
                                          {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "0.001924"}}));

    // The first field runs from 46 to 61 and covers the place of the 1.0 at 60, which moves to 63.
    // The shift is not passed on: 5.0 still starts at 70. At the end of the row the flute depth
    // runs from 134 to 144, so the deflection goes to 146.
    QStringList pushing = templateFields;
    pushing[0] = "1234567890123456"; // to column 61, past the Thread block's right-aligned "1.0"
    pushing[10] = ".1250000001";     // to column 144, where the deflection would start
    QTest::newRow("a field that does not fit pushes the fields behind it")
        << plainWeight << pushing << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {46, "1234567890123456"}, {63, "1.0"}, {70, "5.0"},
                                          {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {134, ".1250000001"}, {146, "0.001924"}}));

    QStringList empty = templateFields;
    empty[0] = "";
    empty[7] = "";
    QTest::newRow("an empty box leaves its block empty")
        << plainWeight << empty << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {60, "1.0"}, {70, "5.0"}, {77, "19.0"}, {94, "1.00"},
                                          {102, "1.20"}, {119, "18.0"}, {129, ".219"}, {139, ".125"},
                                          {144, "0.001924"}}));

    // Seven cells end at 62 and so begin at 56. The isolate marks around the words take no cell,
    // so they do not enter the alignment.
    QStringList hebrew = templateFields;
    hebrew[1] = QString::fromUtf8("\u05e7\u05e0\u05d4 \u05db\u05d1\u05d3"); // two words, 7 cells
    QTest::newRow("right-to-left words: one isolate, right-aligned in their block")
        << plainWeight << hebrew << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {50, "27.0"}, {56, fsi + hebrew[1] + pdi}, {70, "5.0"},
                                          {77, "19.0"}, {94, "1.00"}, {102, "1.20"}, {109, ".825"},
                                          {119, "18.0"}, {129, ".219"}, {139, ".125"}, {144, "0.001924"}}));

    // "1.0" and two pictures take 3 + 2 * 2 = 7 cells and start at 56. The direction override in
    // the other field is replaced by one replacement character, which makes 5 cells, from 93 to
    // 97. Left as it was, it could reorder the text behind it.
    QStringList controls = templateFields;
    controls[1] = "1.0\r\n"; // shown as 1.0 and two control pictures of two cells each
    controls[5] = QString::fromUtf8("1.00\u202e");
    QTest::newRow("pasted controls shown as typed, in their isolates")
        << plainWeight << controls << QString()
        << QString::fromStdString(spaced({{1, plainWeight}, {50, "27.0"}, {56, fsi + QString::fromUtf8("1.0\u240d\u240a") + pdi},
                                          {70, "5.0"}, {77, "19.0"}, {93, fsi + QString::fromUtf8("1.00\ufffd") + pdi},
                                          {102, "1.20"}, {109, ".825"}, {119, "18.0"}, {129, ".219"}, {139, ".125"},
                                          {144, "0.001924"}}));
}

void TestPage::tableRow()
{
    QFETCH(QString, weight);
    QFETCH(QStringList, fields);
    QFETCH(QString, bore);
    QFETCH(QString, line);
    // Has to come before the call, since tableRowOf reads tableFields entries without checking how
    // many there are.
    QCOMPARE(fields.size(), qsizetype(report::tableFields));
    QCOMPARE(QString::fromStdString(tableRowOf(weight, fields, bore)), line);
}

// 7 pt holds as long as all 150 heading columns fit at that size, including an exact fit: 150 * 20
// = 3000. One dot less allows 5 pt. A cell width of 0 means that nothing was measured, and it
// gives the smaller size as well, although 0 * 150 would fit any width.
void TestPage::leastPoints_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("cell");
    QTest::addColumn<double>("points");
    // 150 cells of 20 dots at 7 pt: 3000 dots.
    QTest::newRow("the headings just fit at 7 pt") << 3000 << 20.0 << 7.0;
    QTest::newRow("wider") << 4000 << 20.0 << 7.0;
    QTest::newRow("a dot short: down to 5 pt") << 2999 << 20.0 << 5.0;
    QTest::newRow("no cell measured") << 3000 << 0.0 << 5.0;
}

void TestPage::leastPoints()
{
    QFETCH(int, width);
    QFETCH(double, cell);
    QFETCH(double, points);
    QCOMPARE(report::leastPoints(width, cell), points);
}

// In millimetres every unit reads "(mm)" where the inch page has "(in)",
// and nothing else of the head moves.
void TestPage::headingsNameTheirUnits()
{
    const report::TableHeadings mm = report::tableHeadings("mm");
    QCOMPARE(mm.line1, heading1);
    QCOMPARE(mm.line2, heading2);
    std::string expected = unitsLine;
    // The search goes on from the same position, which now holds "(mm)" and no longer matches.
    // Both units have four characters, so no column moves.
    for (std::size_t at = expected.find("(in)"); at != std::string::npos; at = expected.find("(in)", at))
        expected.replace(at, 4, "(mm)");
    QCOMPARE(mm.units, expected);
    const std::vector<std::string> lines = report::pageLines(
        report::buildPage(sampleDate, 1, [](std::size_t) { return std::string("row A"); }, "millimetres and kilograms", mm)
            .text.str());
    QCOMPARE(lines.at(9), expected);
    QCOMPARE(lines.at(12), std::string("row A"));
    // The gap of 72 spaces follows whatever the title says, so the date moves to the right with a
    // longer title instead of keeping its column.
    QVERIFY(lines.at(2).starts_with("Quellmark, millimetres and kilograms" + std::string(72, ' ') + "Date: "));
}

// The material right-aligned and the note left-aligned, each in its block
// two spaces behind the one in front, the first behind the widest row and
// never over the headings; their headings on the first heading line.
void TestPage::trailingColumns()
{
    // The flag is true for a right-aligned column. placeTrailing fills in the start and the width
    // of each, and these are then used by withTrailing for the rows and tableHeadings for the
    // headings, so it has to run first.
    std::array<report::TrailingColumn, 2> columns{{{"Material", true}, {"Note", false}}};
    const std::size_t widest[] = {16, 9};
    // The widest row has 151 cells and two spaces follow, so the first column starts at 154. With
    // a width of 16 it ends at 169, and after two more spaces the second starts at 172.
    report::placeTrailing(columns, 151, widest);
    QCOMPARE(columns[0].at, std::size_t(154));
    QCOMPARE(columns[0].width, std::size_t(16));
    QCOMPARE(columns[1].at, std::size_t(172));
    QCOMPARE(columns[1].width, std::size_t(9));

    const std::string row(151, 'x');
    const std::string texts[] = {"Steel", "long note"};
    const std::size_t cells[] = {5, 9};
    // "Steel" has 5 of 16 cells, so 11 spaces of padding join the 2 of the gap.
    QCOMPARE(report::withTrailing(row, 151, columns, texts, cells),
             row + std::string(2 + 11, ' ') + "Steel" + "  long note");
    // A shorter row keeps the columns where the widest row put them; an
    // empty text leaves its block empty.
    const std::string shortRow(140, 'x');
    const std::string noMaterial[] = {"", "n"};
    const std::size_t noMaterialCells[] = {0, 1};
    // The row ends at column 140 and the note starts at 172, so 171 - 140 = 31 spaces fill the gap
    // and the empty material block together.
    QCOMPARE(report::withTrailing(shortRow, 140, columns, noMaterial, noMaterialCells),
             shortRow + std::string(171 - 140, ' ') + "n");

    const report::TableHeadings headings = report::tableHeadings("in", columns);
    QCOMPARE(headings.line1.substr(0, 149), heading1);
    // The headings are left-aligned in their blocks even where the texts are right-aligned. The
    // first heading line ends at 149, so four spaces lead to "Material" at 154; it ends at 161,
    // and ten more lead to "Note" at 172.
    QCOMPARE(headings.line1.substr(149), std::string(4, ' ') + "Material" + std::string(10, ' ') + "Note");
    QCOMPARE(headings.line2, heading2);

    // Rows narrower than the headings: the first column still starts two
    // spaces behind the second heading line's "ction".
    std::array<report::TrailingColumn, 1> note{{{"Note", false}}};
    const std::size_t noteWidth[] = {3};
    report::placeTrailing(note, 20, noteWidth);
    // The 20 cells of the rows do not count against the 150 of the second heading line, so the
    // start is 150 + 2 + 1 = 153. The width is 4, from the heading "Note", because the widest text
    // has just 3 cells.
    QCOMPARE(note[0].at, std::size_t(153));
    QCOMPARE(note[0].width, std::size_t(4));
}

// The template's row on the page: each number under its heading, read off
// the page's own lines.
void TestPage::tableRowOnThePage()
{
    const std::vector<std::string> lines = linesOfPage({tableRowOf(plainWeight, templateFields)});
    const std::string &row = lines.at(12);
    // Heading k's word on line 6 and the row's field k both lie within the
    // columns from heading k to the one before heading k + 1.
    const std::pair<const char *, const char *> under[] = {
        {"Barrel", "27.0"}, {"Thread", "1.0"}, {"Cylinder", "5.0"}, {"Taper", "19.0"},
        {"Thrd", "1.00"},   {"Cyl", "1.20"},   {"Muz", ".825"},     {"Cutter", ".219"}};
    for (const auto &[heading, number] : under) {
        const std::size_t start = lines.at(6).find(std::string(" ") + heading + " ") + 1;
        const std::size_t next = lines.at(6).find_first_not_of(' ', start + std::strlen(heading));
        // The search starts at index 34, behind the weight text, so that a figure in the weight is
        // not taken for a field. If the number is not found, npos + 1 wraps to 0, and the check at
        // >= start below fails as it should.
        const std::size_t at = row.find(std::string(" ") + number, 34) + 1;
        // The number has to end directly in front of the next heading. For "Barrel" at index 44
        // the next heading is at 53, and "27.0" at 49 ends just before it: 49 + 4 = 53.
        QVERIFY2(at >= start && at + std::strlen(number) == next, heading);
    }
    QCOMPARE(row.substr(143), std::string("0.001924"));
    QCOMPARE(lines.at(6).substr(143, 6), std::string("Defle-"));
}

// Runs with a QCoreApplication and so needs no display: the page code is tested through its text
// and numbers, without windows or fonts.
QTEST_GUILESS_MAIN(TestPage)
#include "tst_page.moc"
