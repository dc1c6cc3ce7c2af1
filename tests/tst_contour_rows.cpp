// The Contour window's Compute as the table meets it: the row names the
// contour and gives its figures; Save Table As writes the contour in its own
// column, and Open Table and the kept table build the row again from it,
// the same text and the same figures to the bit; a table without contour
// rows is saved as before, an older one still opens, and a damaged contour
// is refused with its line.
#include "TableFixture.h"

#include "MenuPath.h"
#include "ShownWindows.h"
#include "contourfile.h"

#include <QComboBox>
#include <QPushButton>

#include <cstring>

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Three sections (the boxes hold two), fluted with a depth that tapers,
// and a tuner: every part of a contour's text.
calc::ShopContour study()
{
    calc::ShopContour c;
    c.name = "Study";
    c.sections = {{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};
    c.tenonLength = 1;
    c.tenonDiameter = 1;
    c.bore = 0.243;
    c.flutes = {6, 0.25, 4, 20, 0.25, 0.1};
    c.device = {1.11, 0, true, 0};
    return c;
}

QWidget *contourWindow() { return shownWindow(QStringLiteral("Contour")); }

struct Figures {
    double weight, fluteWeight, deflection;
};

bool sameFigures(const Figures &a, const Figures &b)
{
    return sameBits(a.weight, b.weight) && sameBits(a.fluteWeight, b.fluteWeight) && sameBits(a.deflection, b.deflection);
}

class TestContourRows : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init();
    void cleanup() { tearDown(); }
    void computeAddsTheContoursRow();
    void savedOpenedAndKept();
    void itsPageLineUnderTheHeadings();
    void aTableWithoutContourRowsSavesAsBefore();
    void anOlderTableStillOpensBesideIt();
    void aDamagedContourIsRefusedWithItsLine_data();
    void aDamagedContourIsRefusedWithItsLine();

private:
    // Opens Barrel > Contour..., picks the study from the library and
    // presses Compute.
    void computeStudy();
    Figures figuresOf(int row) const
    {
        const std::optional<RowRecordView> record =
            m_form->rowRecords.Find(static_cast<std::size_t>(row), m_form->BarrelList->RowText(row));
        if (!record)
            return {-1, -1, -1};
        return {record->Weight(), record->FluteWeight(), record->Deflection()};
    }
    QString home() const { return m_home->path(); }
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestContourRows::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(putFile(home() + "/barrel-weight-calculator/contours/Study.contour",
                    QByteArray::fromStdString(calc::contourText(study()))));
    QCOMPARE(restart(home()), QStringList());
}

void TestContourRows::computeStudy()
{
    QString missing;
    QAction *item = menuItem(window(), {"Barrel", "Contour\u2026"}, &missing);
    QVERIFY2(item, qPrintable(missing));
    item->trigger();
    QTRY_VERIFY(contourWindow());
    QVERIFY(QTest::qWaitForWindowExposed(contourWindow()));
    auto *choice = contourWindow()->findChild<QComboBox *>("contourLibraryChoice");
    QVERIFY(choice);
    const int entry = choice->findText("Study");
    QVERIFY(entry >= 0);
    choice->setFocus();
    if (choice->currentIndex() < 0)
        QTest::keyClick(choice, Qt::Key_Home);
    while (choice->currentIndex() < entry)
        QTest::keyClick(choice, Qt::Key_Down);
    while (choice->currentIndex() > entry)
        QTest::keyClick(choice, Qt::Key_Up);
    QCOMPARE(choice->currentIndex(), entry);
    QTRY_COMPARE(contourWindow()->findChild<QLineEdit *>("contourNameText")->text(), QStringLiteral("Study"));
    auto *compute = contourWindow()->findChild<QPushButton *>("contourComputeButton");
    QVERIFY(compute);
    QCOMPARE(compute->text(), QStringLiteral("Compute"));
    clickOn(compute);
}

// One row, named for the contour, its figures those the window shows.
void TestContourRows::computeAddsTheContoursRow()
{
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    computeStudy();
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    const ContourWindow *open = m_form->Contour();
    QVERIFY(open);
    const calc::ContourFigures &f = open->Figures();
    QVERIFY(f.valid && f.fluteWeight > 0);
    const QString row = listRows(window()).value(1);
    QCOMPARE(row, u"Contour \"Study\": Weight = "_s + QString::asprintf("%.2f", f.weight) + " lbs. Flute Weight = "
                      + QString::asprintf("%.2f", f.fluteWeight) + " lbs. Deflection = "
                      + QString::asprintf("%6.6f", f.tipDeflection) + " in");
    QVERIFY(sameFigures(figuresOf(1), {f.weight, f.fluteWeight, f.tipDeflection}));
    // The window's weight is the row's, as shown there.
    QCOMPARE(contourWindow()->findChild<QLineEdit *>("contourWeightText")->text(),
             QString::asprintf("%.3f lbs.", f.weight));
    // The form's own row is as it was; the Results Table leaves the
    // contour's box columns empty and gives its figures.
    QTableView *table = openResultsTable();
    QVERIFY(table);
    const QAbstractItemModel *model = table->model();
    QCOMPARE(model->rowCount(), 2);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        const QString field = model->index(1, column).data().toString();
        if (heading == "Barrel Weight (lb)")
            QCOMPARE(field, QString::asprintf("%.2f", f.weight));
        else if (heading == "Flute Weight (lb)")
            QCOMPARE(field, QString::asprintf("%.2f", f.fluteWeight));
        else if (heading == "Deflection (in)")
            QCOMPARE(field, QString::asprintf("%6.6f", f.tipDeflection));
        else if (heading == "Flute on")
            QCOMPARE(field, QStringLiteral("yes"));
        else if (heading == "Material")
            QCOMPARE(field, QStringLiteral("Steel"));
        else
            QVERIFY2(field.isEmpty(), qPrintable(heading + ": " + field));
    }
    QCOMPARE(model->index(0, 1).data().toString(), box("textBarrelLength")->text());
}

// Saved, opened into an empty table, and kept across a restart: the same
// text, the same figures, the contour in its column as its file's text.
void TestContourRows::savedOpenedAndKept()
{
    click("ComputeBarrelWeight");
    computeStudy();
    const QStringList rows = listRows(window());
    QCOMPARE(rows.size(), 2);
    const Figures figures[] = {figuresOf(0), figuresOf(1)};
    QTemporaryDir dir;
    const QString path = dir.filePath("with-contour.csv");
    QCOMPARE(saveAs(path), QString());
    const std::string csv = fileText(path).toStdString();
    std::vector<std::vector<std::string>> lines;
    eachLine(csv, [&](std::vector<std::string> &fields, int) {
        lines.push_back(fields);
        return true;
    });
    QCOMPARE(lines.size(), std::size_t(3));
    QCOMPARE(lines[0][lines[0].size() - 2], std::string("Contour"));
    QCOMPARE(lines[0].back(), std::string("Table Format 3"));
    QCOMPARE(lines[1][lines[1].size() - 2], std::string());
    QCOMPARE(lines[2][lines[2].size() - 2], calc::contourText(study()));
    for (std::size_t i = 0; i < 12; ++i)
        QCOMPARE(lines[2][i], std::string());

    // Into an empty table, in a run with nothing kept.
    QTemporaryDir other;
    QCOMPARE(restart(other.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), rows);
    for (int row = 0; row < 2; ++row)
        QVERIFY(sameFigures(figuresOf(row), figures[row]));
    // Saved again, the same file.
    const QString again = dir.filePath("again.csv");
    QCOMPARE(saveAs(again), QString());
    QCOMPARE(fileText(again), fileText(path));

    // The first run's kept table after a restart.
    QCOMPARE(restart(home()), QStringList());
    QCOMPARE(listRows(window()), rows);
    for (int row = 0; row < 2; ++row)
        QVERIFY(sameFigures(figuresOf(row), figures[row]));
    const QString kept = home() + "/barrel-weight-calculator/table";
    QVERIFY(fileText(kept).contains("\"barrel contour 1"));
}

// On the page: the weight where a row's weight stands, the contour named
// where the boxes' texts start, the deflection under its heading.
void TestContourRows::itsPageLineUnderTheHeadings()
{
    click("ComputeBarrelWeight");
    computeStudy();
    const ContourWindow *open = m_form->Contour();
    QVERIFY(open);
    const QStringList lines = QString::fromStdString(m_form->BuildTablePage("4 January 2027").text.str()).split('\n');
    QString formRow, contourRow, headings;
    for (const QString &line : lines) {
        if (line.contains("Contour \"Study\""))
            contourRow = line;
        else if (line.contains("Weight") && !line.contains("Deflection") && formRow.isEmpty() && line.startsWith("..."))
            formRow = line;
    }
    QVERIFY2(!contourRow.isEmpty(), qPrintable(lines.join('\n')));
    QVERIFY2(!formRow.isEmpty(), qPrintable(lines.join('\n')));
    const QString deflection = QString::asprintf("%6.6f", open->Figures().tipDeflection);
    const QString formDeflection = box("stiffnessText")->text().trimmed().remove(" in"_L1);
    // Both deflections end in the same column; the weight starts as a fluted
    // row's does.
    QCOMPARE(contourRow.trimmed().section(' ', -1), deflection);
    QCOMPARE(contourRow.trimmed().size(), formRow.trimmed().size() - formDeflection.size() + deflection.size());
    QVERIFY(contourRow.indexOf("Contour") > contourRow.indexOf("lbs."));
    QVERIFY(contourRow.startsWith(u"..*...Weight  = "_s + QString::asprintf("%5.2f", open->Figures().weight)));
}

// The contours' column and the format's come only with a contour's row.
void TestContourRows::aTableWithoutContourRowsSavesAsBefore()
{
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.csv");
    QCOMPARE(saveAs(path), QString());
    const QList<QByteArray> lines = fileText(path).split('\n');
    QCOMPARE(QString::fromUtf8(lines.value(0)).trimmed(), header.join(','));
}

// A table of the version before the kept file named its format opens
// behind a contour's row, and the two are saved and opened again together.
void TestContourRows::anOlderTableStillOpensBesideIt()
{
    // The settings that table was saved with: its own material.
    const TableDataHome data("in");
    QVERIFY(data.ready);
    QVERIFY(putFile(data.folder() + "/contours/Study.contour", QByteArray::fromStdString(calc::contourText(study()))));
    QCOMPARE(restart(data.home.path()), QStringList());
    click("ComputeBarrelWeight");
    computeStudy();
    const QStringList before = listRows(window());
    QCOMPARE(before.size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("saved-in.csv");
    QVERIFY(putFile(path, tableData("saved-in.csv")));
    QCOMPARE(openTable(path), QString());
    QStringList rows = listRows(window());
    QCOMPARE(rows.mid(0, 2), before);
    QCOMPARE(rows.mid(2), tableDataRows("in"));
    // And the table of both opens whole.
    const QString both = dir.filePath("both.csv");
    QCOMPARE(saveAs(both), QString());
    QTemporaryDir other;
    QCOMPARE(restart(other.path()), QStringList());
    QCOMPARE(openTable(both), QString());
    QCOMPARE(listRows(window()), rows);
}

void TestContourRows::aDamagedContourIsRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // A section's number that is none.
    QTest::newRow("damaged section") << "section: 16 " << "section: 1x6 ";
    // The text cut short.
    QTest::newRow("no first line") << "barrel contour 1" << "barrel contours";
    // A contour that is not the one the figures came from.
    QTest::newRow("another contour") << "section: 2 " << "section: 3 ";
}

void TestContourRows::aDamagedContourIsRefusedWithItsLine()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    click("ComputeBarrelWeight");
    computeStudy();
    QTemporaryDir dir;
    const QString path = dir.filePath("with-contour.csv");
    QCOMPARE(saveAs(path), QString());
    QByteArray text = fileText(path);
    QVERIFY2(text.contains(from.toUtf8()), text.constData());
    text.replace(from.toUtf8(), to.toUtf8());
    const QString damaged = dir.filePath("damaged.csv");
    QVERIFY(putFile(damaged, text));
    const QStringList rows = listRows(window());
    QCOMPARE(openTable(damaged), u"The table was not opened from \""_s + QDir::toNativeSeparators(damaged)
                                     + "\": line 3 is not a line of a table this program saved; no row was added.");
    QCOMPARE(listRows(window()), rows);
}

} // namespace

QTEST_MAIN(TestContourRows)
#include "tst_contour_rows.moc"
