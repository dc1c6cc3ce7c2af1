// The table kept between runs, as a user meets it: rows, records, notes,
// deleted rows and a clear's undo back at the next start; the first row
// kept within its click; keeping turned off and on again; the kept table
// written again in the units chosen.
#include "TableFixture.h"
#include <QFileInfo>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

namespace {

class TestKeptTable : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void tableSurvivesRestart();
    void firstRowKeptWithinTheClick();
    void keepingTurnedOff();
    void notesAndDeletedRowsSurviveRestart_data();
    void notesAndDeletedRowsSurviveRestart();
    void keptTableSurvivesSwitchOfUnits();
    void earlierKeptTableComesBack_data();
    void earlierKeptTableComesBack();
};

// Rows, records and a clear's undo kept across a restart of the window.
void TestKeptTable::tableSurvivesRestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // A start on a fresh home writes nothing.
    QCOMPARE(entries(home.path()), QStringList());
    threeRows();
    click("clearTable");
    box("textCylDiameter")->setText("1,5");
    click("ComputeBarrelWeight");
    QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    QCOMPARE(rows.size(), 4);

    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(copiedRows(), copied);
    // The kept file is the CSV Save Table As... writes, with the format column.
    QFile kept(home.filePath("barrel-weight-calculator/table"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), keptText(m_form->TableText(true)));
    kept.close();
    // A clear is kept too.
    click("clearTable");
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

// The first row of a run that found no kept file begins the file within its
// click, which turns no event loop: no draft flushed to the disk and renamed
// meanwhile, as replacing a file takes. The file is the table's CSV all the
// same, and the next row is appended to it.
void TestKeptTable::firstRowKeptWithinTheClick()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QVERIFY(!QFile::exists(kept));
    QWidget *button = control("ComputeBarrelWeight");
    QVERIFY(button);
    for (int row = 1; row <= 2; ++row) {
        bool turned = false;
        // A timer of this turn's own: gone with it, so that it never writes
        // to a flag of a turn that has ended.
        QTimer loopTurned;
        loopTurned.setSingleShot(true);
        QObject::connect(&loopTurned, &QTimer::timeout, [&turned] { turned = true; });
        loopTurned.start(0);
        // Sent as the toolkit delivers a click, nothing else in between.
        const QPointF at = clickPoint(button);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
        QCOMPARE(m_form->BarrelList->GetCount(), row);
        QVERIFY(!turned);
        QCOMPARE(entries(QFileInfo(kept).path()), QStringList({"table"}));
        // Written behind the click, a moment later.
        QTRY_COMPARE(fileText(kept), keptText(m_form->TableText(true)));
    }
    const QStringList rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

void TestKeptTable::keepingTurnedOff()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(false);
    click("ComputeBarrelWeight");
    QVERIFY(!QFile::exists(home.filePath("barrel-weight-calculator/table")));
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // On again: the whole table is written.
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(false);
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(true);
    const QStringList rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

void TestKeptTable::notesAndDeletedRowsSurviveRestart_data()
{
    QTest::addColumn<int>("noted");          // the window's row given the note, before the delete
    QTest::addColumn<QList<int>>("deleted"); // the window's rows deleted
    QTest::addColumn<bool>("undone");        // the delete undone (Ctrl+Z in the window)
    QTest::addColumn<int>("notedAfter");     // the window's row given a note after the delete; -1 none
    QTest::newRow("rows above a note deleted") << 3 << QList<int>{0, 2} << false << -1;
    QTest::newRow("a note after a delete") << -1 << QList<int>{1, 3} << false << 2;
    QTest::newRow("the noted row deleted") << 1 << QList<int>{1} << false << -1;
    QTest::newRow("a delete undone, then a note") << 2 << QList<int>{0, 2, 4} << true << 4;
}

// A note typed into the Results Table and a Delete Rows there rewrite the
// kept table: a restart shows the rows and the notes as they were left,
// and the file takes the next row behind them.
void TestKeptTable::notesAndDeletedRowsSurviveRestart()
{
    QFETCH(int, noted);
    QFETCH(QList<int>, deleted);
    QFETCH(bool, undone);
    QFETCH(int, notedAfter);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    for (const char *length : {"20", "21", "22", "23", "24"}) {
        box("textBarrelLength")->setText(length);
        click("ComputeBarrelWeight");
    }
    QStringList rows = listRows(window());
    QStringList notes(rows.size());
    QTableView *view = openResultsTable();
    QVERIFY(view);
    const int noteColumn = [&] {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == "Note"_L1)
                return c;
        return -1;
    }();
    QVERIFY(noteColumn >= 0);
    // Typed as a user types it: F2 on the cell, the text, Return. A comma
    // and quotes make the CSV quote it.
    const auto typeNote = [&](int row, const QString &text) {
        view->setCurrentIndex(view->model()->index(row, noteColumn));
        QTest::keyClick(view, Qt::Key_F2);
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(view->model()->index(row, noteColumn).data().toString(), text);
        notes[row] = text;
    };
    if (noted >= 0)
        typeNote(noted, u"for \"Smith\", 2 pcs"_s);
    view->clearSelection();
    for (const int row : deleted) {
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    QCOMPARE(view->selectionModel()->selectedRows().size(), deleted.size());
    QTest::keyClick(view, Qt::Key_Delete);
    if (undone) {
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    } else {
        for (auto at = deleted.crbegin(); at != deleted.crend(); ++at) {
            rows.removeAt(*at);
            notes.removeAt(*at);
        }
    }
    QCOMPARE(listRows(window()), rows);
    if (notedAfter >= 0)
        typeNote(notedAfter, u"re-cut, 0.5\" shorter"_s);
    const QByteArray csv = QByteArray::fromStdString(m_form->TableText(true));

    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(QByteArray::fromStdString(m_form->TableText(true)), csv);
    view = openResultsTable();
    QVERIFY(view);
    QStringList shown;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        shown << view->model()->index(r, noteColumn).data().toString();
    QCOMPARE(shown, notes);
    // The rewritten file is appended to as before.
    click("ComputeBarrelWeight");
    rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

// The kept table is written again in the units chosen; its rows, their
// lengths rounded by the conversion, come back at the next start as they
// were before it, in either units and back again, however near a figure's
// rounding edge a row stood.
void TestKeptTable::keptTableSurvivesSwitchOfUnits()
{
    const OwnSettings settings;
    QTemporaryDir home;
    QVERIFY(home.isValid() && settings.dir.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    click("hunterTaperOption");
    click("FlutingOnCheckBox");
    // Bores every 0.0013 in: some rows' weights lie near the edge of their
    // last digit.
    for (int i = 0; i < 200; ++i) {
        box("textBoreSize")->setText(QString::number(0.2 + i * 0.0013, 'f', 4));
        click("ComputeBarrelWeight");
    }
    chooseUnits(true);
    // Rows computed in mm from a group's boxes: their numbers are the
    // group's inches, their texts those rounded to 0.01 mm.
    for (const char *group : {"varmitTaperOption", "straightTaperOption", "maxHeavyVarmitTaperOption", "nonstandardTaperOption"}) {
        click(group);
        click("FlutingOnCheckBox");
    }
    const int rows = m_form->BarrelList->GetCount();
    for (const bool metric : {true, false, true, false}) {
        chooseUnits(metric);
        const std::string table = m_form->TableText(true);
        QCOMPARE(restart(home.path()), QStringList());
        QCOMPARE(m_form->Metric(), metric);
        QCOMPARE(m_form->BarrelList->GetCount(), rows);
        QCOMPARE(m_form->TableText(true), table);
    }
    m_form.reset();
}

void TestKeptTable::earlierKeptTableComesBack_data()
{
    QTest::addColumn<QString>("units");   // of the test data: "in" or "mm"
    QTest::addColumn<bool>("notes");      // false: the file without its Note column, as before notes
    QTest::addColumn<bool>("clearUndone"); // then a clear, a row and the clear undone; else a row
    QTest::newRow("kept in inches by the version before, a row added") << "in" << true << false;
    QTest::newRow("kept in millimetres by the version before, a row added") << "mm" << true << false;
    QTest::newRow("kept in inches before notes, a row added") << "in" << false << false;
    QTest::newRow("kept in millimetres before notes, a row added") << "mm" << false << false;
    QTest::newRow("kept in inches by the version before, a clear undone") << "in" << true << true;
    QTest::newRow("kept in millimetres before notes, a clear undone") << "mm" << false << true;
}

// The table an earlier version kept (test data that version wrote, with
// notes, flutes, groups and a material of the user's own) comes back at the
// start as it was: the same rows, every column, the notes; the start writes
// nothing and sets nothing aside. The first change writes the file again in
// this version's columns, whole, every row in it, and the next start reads
// it back.
void TestKeptTable::earlierKeptTableComesBack()
{
    QFETCH(QString, units);
    QFETCH(bool, notes);
    QFETCH(bool, clearUndone);
    const TableDataHome home(units);
    QVERIFY(home.ready);
    const QString folder = home.folder();
    const QString kept = home.kept();
    const QByteArray written = notes ? tableData("kept-" + units)
                                     : withoutColumns(tableData("kept-" + units).toStdString(), {"Note"});
    QVERIFY(written.startsWith("Barrel Length ("));
    QVERIFY(putFile(kept, written));
    const QByteArray saved = tableData("saved-" + units + ".csv");
    const QByteArray expected = notes ? saved : withoutColumns(saved.toStdString(), {"Note"}, false);
    QVERIFY(notes == expected.contains("Smith"));

    QCOMPARE(restart(home.home.path()), QStringList());
    QCOMPARE(listRows(window()), tableDataRows(units));
    QCOMPARE(QByteArray::fromStdString(m_form->TableText(true)), expected);
    QCOMPARE(fileText(kept), written);
    QCOMPARE(entries(folder), QStringList{"table"});

    if (clearUndone)
        click("clearTable");
    click("ComputeBarrelWeight");
    if (clearUndone)
        QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
    const std::string table = m_form->TableText(true);
    QCOMPARE(m_form->BarrelList->GetCount(), tableDataRows(units).size() + 1);
    QCOMPARE(QByteArray::fromStdString(table).left(expected.size()), expected);
    QTRY_COMPARE(fileText(kept), keptText(table));
    const QStringList rows = listRows(window());
    QCOMPARE(restart(home.home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(m_form->TableText(true), table);
    QCOMPARE(entries(folder), QStringList{"table"});
    m_form.reset();
}

} // namespace

QTEST_MAIN(TestKeptTable)
#include "tst_kept_table.moc"
