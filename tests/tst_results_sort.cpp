// The Results Table sorting a long table while the table changes under it:
// rows computed, rows deleted, the table cleared and its clear undone while
// a sort runs on its worker thread, on 50,000 rows (a row computed shows at
// once) and on 10^6 (rows computed show together, a moment later). Nothing
// crashes, the loop keeps turning, every sort ends and its note goes, and
// the rows then shown are exactly the table's, in the column's order: each
// shown row against the field of the list row it names, and the column
// against the list's fields sorted here. A list row's fields are its CSV
// line's: the table is made of a few rows many times over, so each list
// row's text names one of them, whose CSV line is read once.
#include "CalcForm.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "ResultsView.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The long table: a million rows, as the review's. Under the sanitizers a
// million rows take this test about 50 s (opening the table and reading
// every key of each sort run several times slower), five times its 10 s
// elsewhere and longer than the rest of the sanitized suite run in
// parallel, so there it is a fifth of it: still past the rows a table view
// is given together (WTableWindow::rowsAppendedAtOnce), so rows computed
// show a moment later as on a million.
//
// The loop may wait this long between two turns while a sort runs and
// ends (the order found is put in place on the window's thread: a few
// milliseconds a million rows); a sanitizer build runs it several times
// slower, and a busy machine's delays are not counted (LoopGaps).
#if defined(__SANITIZE_ADDRESS__)
constexpr int longRows = 200000;
constexpr qint64 turnsWithinMs = 1500;
#else
constexpr int longRows = 1000000;
constexpr qint64 turnsWithinMs = 500;
#endif
// A sort that ends does so within this; a note left up waits for ever.
constexpr int sortEndsWithinMs = 60000;

const QString weight = u"Barrel Weight (lb)"_s;
const QString material = u"Material"_s;

// The fields of a CSV line, quoted ones unquoted.
std::vector<std::string> csvFields(std::string_view line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            out.back() += line[++i];
        else if (ch == '"')
            quoted = !quoted;
        else if (ch == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

// The CSV's lines without their line ends (no field here holds a line break).
std::vector<std::string_view> csvLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

double numberOf(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

class TestResultsSort : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changesDuringSorts_data();
    void changesDuringSorts();
    void wordsColumnsSortByTheirCells_data();
    void wordsColumnsSortByTheirCells();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    // The table: `rows` rows opened from a CSV, each one of sixty rows
    // computed here (three materials, seven lengths), in a mixed order;
    // the fields of each of them, and of the row a Compute click adds.
    // `partRead`: every fourth kind's length typed with its unit, so that
    // its Read As says so.
    void makeTable(int rows, bool partRead = false);
    QTableView *open();
    bool sorting() const { return m_form->resultsWindow.Sorting(); }
    QLabel *note() const;
    // Until the sort has ended and every row computed shows; meanwhile the
    // note is up only while a sort runs, and the loop keeps turning.
    void waitSorted(QTableView *view);
    // The rows shown are the table's, sorted by `heading` in `order`.
    void verifySorted(QTableView *view, const QString &heading, Qt::SortOrder order);

    QTemporaryDir m_home;
    std::unique_ptr<CalcForm> m_form;
    std::vector<std::string> m_header; // the CSV's
    // A row's text -> its CSV fields.
    std::map<std::string, std::vector<std::string>, std::less<>> m_fields;
};

void TestResultsSort::initTestCase()
{
    // A home of the test's own: the window's size is kept there.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toLocal8Bit());
}

void TestResultsSort::init()
{
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestResultsSort::cleanup() { m_form.reset(); }

void TestResultsSort::makeTable(int rows, bool partRead)
{
    const QStringList materials = {u"Steel (0.276 lb/in\u00b3)"_s,
                                   u"416R stainless (0.282 lb/in\u00b3, E 29.0 \u00d7 10\u2076 psi)"_s,
                                   u"Ti-6Al-4V titanium (0.16 lb/in\u00b3, E 16.5 \u00d7 10\u2076 psi)"_s};
    constexpr int kinds = 60;
    WEventData record;
    for (int i = 0; i < kinds; ++i) {
        QString missing;
        QAction *choice = menuItem(window(), {"Barrel", "Material", materials[i % 3]}, &missing);
        QVERIFY2(choice, qPrintable(missing));
        choice->trigger();
        m_form->textBarrelLength->SetText(
            WString::Format(partRead && i % 4 == 1 ? "%.0f in" : "%.0f", 20.0 + i / 3 % 7));
        m_form->ComputeBarrelWeight_Click(m_form->ComputeBarrelWeight, &record);
    }
    // The row each Compute click adds from now on: 23.5 in, between the
    // lengths of the table, in the form's last material.
    box("textBarrelLength")->setText("23.5");
    click("ComputeBarrelWeight");
    const std::string computed = m_form->TableText(true);
    const std::vector<std::string_view> lines = csvLines(computed);
    QCOMPARE(int(lines.size()), kinds + 2);
    m_header = csvFields(lines[0]);
    m_fields.clear();
    for (int i = 0; i <= kinds; ++i) {
        std::vector<std::string> fields = csvFields(lines[std::size_t(i) + 1]);
        QCOMPARE(fields.size(), m_header.size());
        // A row's text says all of it: rows of one text are one row.
        const auto [at, added] = m_fields.try_emplace(std::string(m_form->BarrelList->RowText(i)), fields);
        QVERIFY(added || at->second == fields);
    }
    std::string text = std::string(lines[0]) + "\r\n";
    text.reserve(computed.size() / kinds * static_cast<std::size_t>(rows));
    // 7919 is prime: every kind comes back once in 60 rows, in another order.
    for (int i = 0; i < rows; ++i)
        (text += lines[1 + static_cast<std::size_t>(i) * 7919 % kinds]) += "\r\n";
    click("clearTable");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("long.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    file.close();
    // Open Table... without its file dialog.
    QVERIFY(m_form->OpenTableFrom(WString(file.fileName().toStdString())));
    QCOMPARE(m_form->BarrelList->GetCount(), rows);
}

QTableView *TestResultsSort::open()
{
    QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    QTableView *view = resultsView();
    if (view && QTest::qWaitForWindowExposed(view->window()))
        return view;
    return nullptr;
}

QLabel *TestResultsSort::note() const
{
    QTableView *view = resultsView();
    return view ? view->window()->findChild<QLabel *>(u"ResultsTableNote"_s) : nullptr;
}

void TestResultsSort::waitSorted(QTableView *view)
{
    QLabel *shown = note();
    QVERIFY(shown);
    const LoopGaps gaps;
    int strayNotes = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (shown->isVisible() && !sorting())
            ++strayNotes;
    });
    watch.start();
    QTRY_VERIFY_WITH_TIMEOUT(!sorting() && !shown->isVisible()
                                 && view->model()->rowCount() == m_form->BarrelList->GetCount(),
                             sortEndsWithinMs);
    QVERIFY2(gaps.longestMs() < turnsWithinMs, qPrintable(u"the loop stood still for %1 ms"_s.arg(gaps.longestMs())));
    QCOMPARE(strayNotes, 0);
}

void TestResultsSort::verifySorted(QTableView *view, const QString &heading, Qt::SortOrder order)
{
    const QAbstractItemModel *model = view->model();
    const int rows = m_form->BarrelList->GetCount();
    QCOMPARE(model->rowCount(), rows);
    const int column = headings(view).indexOf(heading);
    QVERIFY(column >= 0);
    const bool number = Qt::Alignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
                        & Qt::AlignRight;
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), column);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), order);

    // The field of each list row, by its text.
    const auto at = std::find(m_header.begin(), m_header.end(), heading.toStdString());
    QVERIFY(at != m_header.end());
    const std::size_t field = static_cast<std::size_t>(at - m_header.begin());
    std::vector<std::string_view> fields(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const auto row = m_fields.find(m_form->BarrelList->RowText(r));
        if (row == m_fields.end())
            QFAIL(qPrintable(u"list row %1 is none of the table's rows"_s.arg(r + 1)));
        fields[std::size_t(r)] = row->second[field];
    }
    // Sorted here: stably, numbers by the value of their text; equal keys
    // in the list's order either way.
    std::vector<int> expected(static_cast<std::size_t>(rows));
    std::iota(expected.begin(), expected.end(), 0);
    if (number) {
        std::vector<double> values(fields.size());
        std::transform(fields.begin(), fields.end(), values.begin(), numberOf);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? values[std::size_t(a)] < values[std::size_t(b)]
                                               : values[std::size_t(b)] < values[std::size_t(a)];
        });
    } else {
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return order == Qt::AscendingOrder ? fields[std::size_t(a)] < fields[std::size_t(b)]
                                               : fields[std::size_t(b)] < fields[std::size_t(a)];
        });
    }

    std::vector<char> seen(static_cast<std::size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        const int listRow = model->headerData(r, Qt::Vertical).toInt() - 1;
        const std::string shown = model->index(r, column).data(Qt::EditRole).toString().toStdString();
        const auto where = [&] {
            return u"view row %1 of %2 shows list row %3, \"%4\""_s.arg(r).arg(rows).arg(listRow + 1).arg(
                QString::fromStdString(shown));
        };
        if (listRow < 0 || listRow >= rows || seen[std::size_t(listRow)])
            QFAIL(qPrintable(where() + u": no row of the table, or one shown twice"_s));
        seen[std::size_t(listRow)] = 1;
        const std::string_view own = fields[std::size_t(listRow)];
        if (shown != own)
            QFAIL(qPrintable(where() + u"; the table's is \"%1\""_s.arg(QString::fromUtf8(own))));
        const std::size_t place = std::size_t(expected[std::size_t(r)]);
        if (shown != fields[place])
            QFAIL(qPrintable(where() + u"; sorted, the place has \"%1\""_s.arg(QString::fromUtf8(fields[place]))));
        // A number's rows with one text may differ past its last figure; a
        // word is the whole key, so its rows are in the list's order.
        if (!number && listRow != int(place))
            QFAIL(qPrintable(where() + u"; sorted stably, the place is list row %1's"_s.arg(place + 1)));
    }
}

// Each words column of a table long enough that its keys are taken on
// several threads: sorted both ways, stably, by the texts its cells show.
void TestResultsSort::wordsColumnsSortByTheirCells_data()
{
    QTest::addColumn<QString>("heading");
    // Whether the table's rows differ in it (the others' rows have one text,
    // kept in the list's order).
    QTest::addColumn<bool>("differs");
    QTest::newRow("Group") << u"Group"_s << false;
    QTest::newRow("Flute on") << u"Flute on"_s << false;
    QTest::newRow("Material") << material << true;
    QTest::newRow("Read As") << u"Read As"_s << true;
    QTest::newRow("Note") << u"Note"_s << false;
}

void TestResultsSort::wordsColumnsSortByTheirCells()
{
    QFETCH(QString, heading);
    QFETCH(bool, differs);
    // Past the rows a sort takes its keys on one thread for.
    constexpr int rows = 200000;
    makeTable(rows, true);
    if (QTest::currentTestFailed())
        return;
    const auto at = std::find(m_header.begin(), m_header.end(), heading.toStdString());
    QVERIFY(at != m_header.end());
    std::set<std::string> texts;
    for (const auto &[row, fields] : m_fields)
        texts.insert(fields[static_cast<std::size_t>(at - m_header.begin())]);
    QCOMPARE(texts.size() > 1, differs);
    QTableView *view = open();
    QVERIFY(view);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        clickHeading(view, heading);
        QVERIFY(sorting());
        waitSorted(view);
        if (QTest::currentTestFailed())
            return;
        verifySorted(view, heading, order);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestResultsSort::changesDuringSorts_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("50000") << 50000;
    QTest::newRow(QByteArray::number(longRows).constData()) << longRows;
}

void TestResultsSort::changesDuringSorts()
{
    QFETCH(int, rows);
    QVERIFY(rows > WTableWindow::rowsSortedAtOnce);
    makeTable(rows);
    if (QTest::currentTestFailed())
        return;
    QTableView *view = open();
    QVERIFY(view);
    const auto settled = [&](const QString &heading, Qt::SortOrder order) {
        waitSorted(view);
        if (!QTest::currentTestFailed())
            verifySorted(view, heading, order);
        return !QTest::currentTestFailed();
    };

    // Whether a sort was running when the rows computed last came into the
    // window.
    bool addedWhileSorting = false;
    connect(view->model(), &QAbstractItemModel::rowsInserted, this, [&] { addedWhileSorting = sorting(); });

    // Rows computed the moment a sort has begun (the review's crash): a sort
    // only ends on a turn of the loop, so it is still running. The short
    // table shows them at once.
    clickHeading(view, weight);
    QVERIFY(sorting());
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    if (rows < WTableWindow::rowsAppendedAtOnce)
        QVERIFY(addedWhileSorting);
    if (!settled(weight, Qt::AscendingOrder))
        return;
    QCOMPARE(view->model()->rowCount(), rows + 2);

    // A row shown while a sort by words runs, then another computed. The
    // long table shows a row a moment after its click: the row is computed
    // first, and the sort begun once that moment (the program's own) has
    // passed, so that the row comes in on the loop's first turn, while the
    // sort runs.
    if (rows >= WTableWindow::rowsAppendedAtOnce) {
        click("ComputeBarrelWeight");
        QTest::qSleep(WTableWindow::appendMilliseconds);
        clickHeading(view, material);
    } else {
        clickHeading(view, material);
        click("ComputeBarrelWeight");
    }
    QVERIFY(sorting());
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), rows + 3, sortEndsWithinMs);
    QVERIFY(addedWhileSorting);
    click("ComputeBarrelWeight");
    if (!settled(material, Qt::AscendingOrder))
        return;

    // Rows deleted during a sort: it starts again on the rows left, and a
    // row computed while that runs goes into its order. Then a sort
    // superseded, before it ends, by the one the other way round.
    clickHeading(view, material);
    QVERIFY(sorting());
    pickRows(view, {0, 2, 5});
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(m_form->BarrelList->GetCount(), rows + 1);
    click("ComputeBarrelWeight");
    if (!settled(material, Qt::DescendingOrder))
        return;
    clickHeading(view, weight);
    QVERIFY(sorting());
    clickHeading(view, weight);
    QVERIFY(sorting());
    click("ComputeBarrelWeight");
    if (!settled(weight, Qt::DescendingOrder))
        return;

    // The table cleared during a sort: nothing left to sort, no note. Its
    // rows put back by Undo are sorted again, a row computed meanwhile.
    clickHeading(view, material);
    QVERIFY(sorting());
    click("clearTable");
    waitSorted(view);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(view->model()->rowCount(), 0);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), rows + 3);
    QVERIFY(sorting());
    click("ComputeBarrelWeight");
    if (!settled(material, Qt::AscendingOrder))
        return;
    QCOMPARE(view->model()->rowCount(), rows + 4);

    // More rows computed during a sort than it merges into its order when
    // it ends (1,024): it starts again over every row, and its note says
    // so. On the short table, where each row shows as it is computed (the
    // long one would show them together, most often after the sort).
    if (rows >= WTableWindow::rowsAppendedAtOnce)
        return;
    clickHeading(view, weight);
    QVERIFY(sorting());
    constexpr int many = 1100;
    WEventData record;
    for (int i = 0; i < many; ++i)
        m_form->ComputeBarrelWeight_Click(m_form->ComputeBarrelWeight, &record);
    QCOMPARE(view->model()->rowCount(), rows + 4 + many);
    QTRY_COMPARE_WITH_TIMEOUT(note()->text(), u"Sorting %1 rows by %2..."_s.arg(rows + 4 + many).arg(weight),
                              sortEndsWithinMs);
    settled(weight, Qt::AscendingOrder);
}

QTEST_MAIN(TestResultsSort)
#include "tst_results_sort.moc"
