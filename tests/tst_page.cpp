// The page builder: date text, page text, line cutting and line placement,
// checked against the page layout column by column and line by line.
#include "LocaleScope.h"
#include "page.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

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

using Words = QList<std::pair<int, QByteArray>>; // 1-based column, word

// A line built from its column table alone: spaces everywhere except where
// a word starts. Compared with the page line, this also proves that every
// gap is made of spaces and that the line has the stated length.
std::string lineFromColumns(std::size_t length, const Words &words)
{
    std::string line(length, ' ');
    for (const auto &[column, word] : words)
        line.replace(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(word.size()),
                     word.toStdString());
    return line;
}

const std::string heading1 = lineFromColumns(149, {{45, "Barrel"},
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
    const WString text =
        report::pageText(sampleDate, rows.size(), [&rows](std::size_t i) { return rows.at(i); });
    return report::pageLines(text.str());
}

std::tm tmOf(int year, int month, int day, int weekday, int hour, int minute, int second)
{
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
    explicit ZoneGuard(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_old)
            qputenv("TZ", m_old->c_str());
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace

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
};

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
    const std::vector<std::string> top = {"", "", title, "", "", "", heading1, "", heading2, ""};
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

void TestPage::titleLine()
{
    const std::vector<std::string> lines = linesOfPage({});
    const std::string &title = lines.at(2);
    QCOMPARE(title.find("Quellmark"), std::size_t(0));
    const std::size_t afterName = std::string_view("Quellmark").size();
    const std::size_t datePos = title.find("Date: ");
    QVERIFY(datePos != std::string::npos);
    QCOMPARE(datePos - afterName, std::size_t(72));
    QCOMPARE(title.find_first_not_of(' ', afterName), datePos);
    // The date text follows "Date: " whole, its LF used up as a line break.
    QCOMPARE(title.substr(datePos + 6), std::string("Mon Dec  7 09:05:03 2026"));

    const WString text = report::pageText(sampleDate, 0, [](std::size_t) { return std::string(); });
    QVERIFY(text.str().find('\t') == std::string::npos);
    QVERIFY(text.str().starts_with("\r\nQuellmark "));
}

void TestPage::headingColumns_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("word");

    const std::pair<int, const char *> line1[] = {
        {45, "Barrel"}, {54, "Thread"}, {63, "Cylinder"}, {73, "Taper"},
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
    QCOMPARE(text.at(start - 1), ' ');
    const std::size_t end = start + static_cast<std::size_t>(word.size());
    QVERIFY(end == text.size() || text.at(end) == ' ');
}

void TestPage::rowsFetchedOnceInOrder()
{
    std::vector<std::size_t> calls;
    const WString text = report::pageText(sampleDate, 4, [&calls](std::size_t i) {
        calls.push_back(i);
        return "row " + std::to_string(i);
    });
    QCOMPARE(calls, (std::vector<std::size_t>{0, 1, 2, 3}));
    QVERIFY(text.str().ends_with("\r\n\r\nrow 0\r\nrow 1\r\nrow 2\r\nrow 3"));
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
    QCOMPARE(text.size(), std::size_t(25));
    QCOMPARE(text.back(), '\n');
}

void TestPage::dateTextIgnoresLocale()
{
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

    const auto at = [](year_month_day date, hours h, minutes m, seconds s, milliseconds ms) {
        return static_cast<qint64>(
            duration_cast<milliseconds>((sys_days(date) + h + m + s + ms).time_since_epoch()).count());
    };
    const year_month_day dec7 = 2026y / December / 7;

    QTest::newRow("whole second kept")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 3s, 0ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(".4 s rounds down")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 400ms) << QByteArray("Mon Dec  7 09:05:02 2026\n");
    QTest::newRow(".5 s rounds up")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 500ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(".6 s rounds up")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 2s, 600ms) << QByteArray("Mon Dec  7 09:05:03 2026\n");
    QTest::newRow(":59.6 rounds into the next minute")
        << QByteArray("UTC0") << at(dec7, 9h, 5min, 59s, 600ms) << QByteArray("Mon Dec  7 09:06:00 2026\n");
    QTest::newRow("last moment of a year rounds into the next year")
        << QByteArray("UTC0") << at(2026y / December / 31, 23h, 59min, 59s, 700ms)
        << QByteArray("Fri Jan  1 00:00:00 2027\n");
    QTest::newRow("before 1970 rounds to nearest, not towards 1970")
        << QByteArray("UTC0") << at(1969y / December / 31, 23h, 59min, 58s, 600ms)
        << QByteArray("Wed Dec 31 23:59:59 1969\n");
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

    const ZoneGuard guard(zone.constData());
    const std::chrono::system_clock::time_point now{std::chrono::milliseconds(utcMilliseconds)};
    QCOMPARE(report::dateText(now), expected.toStdString());
}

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

    const std::vector<report::PlacedLine> placed = report::placeLines(toStd(lines), lineStep);
    QCOMPARE(placed.size(), static_cast<std::size_t>(ys.size()));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        QCOMPARE(placed[i].x, 10);
        QCOMPARE(placed[i].y, ys.at(static_cast<qsizetype>(i)));
        QCOMPARE(placed[i].text, texts.at(static_cast<qsizetype>(i)).toStdString());
    }
}

QTEST_GUILESS_MAIN(TestPage)
#include "tst_page.moc"
