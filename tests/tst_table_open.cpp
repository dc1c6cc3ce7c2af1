// Open Table... (Ctrl+O) as a user meets it: rows saved with texts a CSV
// must quote or guard come back exactly, a file that is not the table the
// program saves is refused with the line at fault and not one row added, and
// a table saved in one units opens in the other; a fifo, a device or a
// file too large is refused at once, the window answering on.
#include "TableFixture.h"

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace {

class TestTableOpen : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void openTableRoundTrips();
    void openTableRefuses_data();
    void openTableRefuses();
    void openTableRefusesWhatIsNoTable_data();
    void openTableRefusesWhatIsNoTable();
    void openTableInOtherUnits_data();
    void openTableInOtherUnits();
    void openTableOfEarlierVersion_data();
    void openTableOfEarlierVersion();
    void openTableRefusesHeader_data();
    void openTableRefusesHeader();
    void openTableIntoRowsAsks_data();
    void openTableIntoRowsAsks();
};

// Rows saved with texts a CSV must quote or guard come back from Open Table
// exactly: the list's texts and every column.
void TestTableOpen::openTableRoundTrips()
{
    const QStringList hostile = {
        u"'quoted"_s,       u"''two"_s,        u"=1+1"_s,           u"'=1+1"_s,      u"\"2\", x"_s,
        u"a\r\nb\nc"_s,    u"\t-5"_s,         u"1.250 \u05E7\u05E0\u05D4 \u05DB\u05D1\u05D3"_s,
        u"\U0001F600 9"_s, u" @x"_s,          u""_s,               u"  +1e3"_s,     u"\u202E123"_s,
        u"\x1b[31m1\x7f"_s,
    };
    for (int i = 0; i < hostile.size(); ++i) {
        box(inputBoxes[i % 12])->setText(hostile[i]);
        if (i == 4)
            click("hunterTaperOption");
        click(i % 3 == 0 ? "FlutingOnCheckBox" : "ComputeBarrelWeight");
    }
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    const std::string csv = m_form->TableText(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.csv");
    QCOMPARE(saveAs(path), QString());

    click("clearTable");
    click("ComputeBarrelWeight");
    const QStringList first = listRows(window());
    const std::string before = m_form->TableText(true);
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), first + rows);
    QStringList again = copiedRows();
    QCOMPARE(again.mid(2), copied.mid(1));
    // Saved again, the file is the same, byte for byte, behind the first row.
    QCOMPARE(m_form->TableText(true), before + csv.substr(csv.find("\r\n") + 2));
}

void TestTableOpen::openTableRefuses_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("line");
    // How the saved file is changed: "header" changes a column's name,
    // "weight" one row's barrel weight, "cut" ends the file inside a row,
    // "binary" is no CSV at all.
    QTest::newRow("a changed header") << QByteArray("header") << "line 1 ";
    QTest::newRow("a weight that does not follow") << QByteArray("weight") << "line 3 ";
    QTest::newRow("cut short") << QByteArray("cut") << "line 6 ";
    QTest::newRow("not a table") << QByteArray("binary") << "line 1 ";
}

// Any other file: one message naming the line, and not one row added.
void TestTableOpen::openTableRefuses()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, line);
    click("ComputeBarrelWeight");
    // Row 2 spans three lines of the file: its thread length and its Read As.
    box("textThreadLength")->setText("1\n2");
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    QByteArray text = QByteArray::fromStdString(m_form->TableText(true));
    if (change == "header")
        text.replace("Bore Size (in)", "Bore (in)");
    else if (change == "weight")
        text.replace(text.indexOf(",no,", text.indexOf("2\""_ba)) + 4, 4, "9.99");
    else if (change == "cut")
        text.chop(3);
    else
        text = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTemporaryDir dir;
    const QString path = dir.filePath("changed.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const QString message = openTable(path);
    QVERIFY2(message.startsWith(u"The table was not opened from \""_s + QDir::toNativeSeparators(path) + "\": "
                                + line),
             qPrintable(message));
    // Rows read before the bad line are taken back, records and all.
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(copiedRows(), copied);
    click("ComputeBarrelWeight");
    QCOMPARE(copiedRows().mid(0, 4), copied.mid(0, 4));
}

void TestTableOpen::openTableRefusesWhatIsNoTable_data()
{
    QTest::addColumn<QString>("kind"); // as makeNoTable makes it
    QTest::addColumn<QString>("reason");
    QTest::newRow("a fifo nobody writes") << "fifo" << "it is not a regular file (a fifo).";
    QTest::newRow("a link to /dev/zero") << "zero" << "it is not a regular file (a device).";
    QTest::newRow("a link to /dev/urandom") << "urandom" << "it is not a regular file (a device).";
    QTest::newRow("a file a byte over 1 GB") << "over the limit" << "it is larger than 1 GB.";
    QTest::newRow("a first line no table has, 900 MB behind it")
        << "junk" << "line 1 is not a line of a table this program saved; no row was added.";
}

// What is no table the program saved and would take long, or forever, to
// read: refused at once with its reason and not one row added, nothing read
// beyond what tells it (the memory the process took at its peak grows by
// far less than the file), and the window answers on.
void TestTableOpen::openTableRefusesWhatIsNoTable()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.csv");
    QString why;
    if (!makeNoTable(kind, path, why))
        QSKIP(qPrintable(why));
    click("ComputeBarrelWeight");
    const QStringList rows = listRows(window());
#ifndef Q_OS_WIN
    rusage before{};
    QCOMPARE(::getrusage(RUSAGE_SELF, &before), 0);
#endif
    QCOMPARE(openTable(path), u"The table was not opened from \""_s + QDir::toNativeSeparators(path) + "\": " + reason);
#ifndef Q_OS_WIN
    rusage after{};
    QCOMPARE(::getrusage(RUSAGE_SELF, &after), 0);
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 256 * 1024,
             qPrintable(u"the peak grew by %1 KiB"_s.arg(after.ru_maxrss - before.ru_maxrss)));
#endif
    QCOMPARE(listRows(window()), rows);
    // A call posted to the loop runs, and the next click computes.
    QVERIFY(loopTurns(window()));
    click("ComputeBarrelWeight");
    QCOMPARE(listRows(window()).size(), rows.size() + 1);
}

void TestTableOpen::openTableInOtherUnits_data()
{
    QTest::addColumn<bool>("savedMetric");
    QTest::newRow("saved in millimetres, opened in inches") << true;
    QTest::newRow("saved in inches, opened in millimetres") << false;
}

// A table the program saved in one units opens in the other as it opens in
// its own and is then shown in the other: each row as it was saved and in
// its own units, as rows computed before a switch of units stand in the
// table, its list text as computed, every field given in the units in force. Back in its own units, the rows
// are the file's lines to the byte; kept, they come back at the next start.
void TestTableOpen::openTableInOtherUnits()
{
    QFETCH(bool, savedMetric);
    const OwnSettings settings;
    QTemporaryDir home;
    QVERIFY(home.isValid() && settings.dir.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    if (savedMetric)
        chooseUnits(true);
    click("ComputeBarrelWeight");
    click("varmitTaperOption");
    click("FlutingOnCheckBox");
    box("textBoreSize")->setText(savedMetric ? "7.625" : ".3");
    box("textFluteWidth")->setText(savedMetric ? "6" : ".24");
    click("ComputeBarrelWeight");
    const QString path = home.filePath("saved.csv");
    QCOMPARE(saveAs(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QVERIFY(saved.startsWith(savedMetric ? "Barrel Length (mm)," : "Barrel Length (in),"));
    const QStringList rows = listRows(window());
    // The file's rows as the program gives them in the other units once
    // opened in their own: the texts carry what the file holds.
    click("clearTable");
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), rows);
    chooseUnits(!savedMetric);
    const std::string converted = m_form->TableText(true);
    const std::string convertedRows = converted.substr(converted.find("\r\n") + 2);
    click("clearTable");
    click("ComputeBarrelWeight");
    const QStringList before = listRows(window());
    const std::string table = m_form->TableText(true);

    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), before + rows);
    QCOMPARE(m_form->TableText(true), table + convertedRows);
    chooseUnits(savedMetric);
    const QByteArray own = QByteArray::fromStdString(m_form->TableText(true));
    QCOMPARE(own.mid(own.indexOf("\r\n", own.indexOf("\r\n") + 2) + 2), saved.mid(saved.indexOf("\r\n") + 2));
    // Kept in the units in force, and read back as they were.
    chooseUnits(!savedMetric);
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->TableText(true), table + convertedRows);
    m_form.reset();
}

void TestTableOpen::openTableOfEarlierVersion_data()
{
    QTest::addColumn<QString>("units");  // of the test data: "in" or "mm"
    QTest::addColumn<QString>("change"); // what is done to the table the version before saved
    for (const auto &[units, in] : {std::pair{"in", "inches"}, {"mm", "millimetres"}}) {
        QTest::addRow("saved in %s by the version before", in) << units << "as saved";
        QTest::addRow("kept in %s by this version", in) << units << "kept";
        QTest::addRow("saved in %s, its columns in the other order", in) << units << "reversed";
        QTest::addRow("saved in %s with a newer version's column", in) << units << "newer column";
        QTest::addRow("saved in %s before notes", in) << units << "no Note";
        QTest::addRow("saved in %s before Read As", in) << units << "no Read As";
        QTest::addRow("saved in %s before materials, rows of steel", in) << units << "no Material";
    }
}

// A table an earlier version saved (test data that version wrote, with
// notes, flutes, groups and a material of the user's own), this version's
// kept file, or the same columns in another order or with a column a newer
// version added, opens with the same rows, every column as it was; a table
// of a version before a column came in opens with that column as its rows
// held it then (no note; the shop's steel).
void TestTableOpen::openTableOfEarlierVersion()
{
    QFETCH(QString, units);
    QFETCH(QString, change);
    const TableDataHome home(units);
    QVERIFY(home.ready);
    const std::string saved = tableData("saved-" + units + ".csv").toStdString();
    QVERIFY(!saved.empty());
    QStringList dropped; // the columns of a later version
    if (change == "no Note")
        dropped = QStringList{"Note"};
    else if (change == "no Read As")
        dropped = QStringList{"Read As", "Note"};
    else if (change == "no Material")
        dropped = QStringList{"Material", "Read As", "Note"};
    // The rows of the shop's steel, for a table of a version before materials.
    const QStringList allRows = tableDataRows(units);
    QStringList rows;
    std::size_t material = 0;
    const QByteArray steel = eachLine(saved, [&](std::vector<std::string> &fields, int line) {
        if (line == 0)
            material = static_cast<std::size_t>(std::find(fields.begin(), fields.end(), "Material") - fields.begin());
        const bool kept = line == 0 || change != "no Material" || fields[material] == "Steel";
        if (kept && line > 0)
            rows << allRows[line - 1];
        return kept;
    });
    QVERIFY(rows.size() >= 3);
    // Read As and Material follow from the rows; a note does not.
    const QByteArray expected = withoutColumns(steel.toStdString(), dropped.filter("Note"), false);
    QByteArray text = withoutColumns(steel.toStdString(), dropped);
    if (change == "kept") {
        text = keptText(saved);
    } else if (change == "reversed") {
        text = eachLine(saved, [](std::vector<std::string> &fields, int) {
            std::reverse(fields.begin(), fields.end());
            return true;
        });
    } else if (change == "newer column") {
        text = eachLine(saved, [](std::vector<std::string> &fields, int line) {
            fields.insert(fields.begin() + 13, line == 0 ? "Crown" : "11 degrees, recessed");
            return true;
        });
    }
    QVERIFY(text != QByteArray::fromStdString(saved) || change == "as saved");
    const QString path = home.home.filePath("earlier.csv");
    QVERIFY(putFile(path, text));
    QCOMPARE(restart(home.home.path()), QStringList());
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(QByteArray::fromStdString(m_form->TableText(true)), expected);
    m_form.reset();
}

void TestTableOpen::openTableRefusesHeader_data()
{
    QTest::addColumn<QString>("change"); // what is done to the header of a table the version before saved
    QTest::addColumn<QString>("reason");
    QTest::newRow("a column every version wrote left out")
        << "no Deflection" << "line 1 has no column \"Deflection (in)\"; no row was added.";
    QTest::newRow("a newer table format")
        << "format 4" << "a newer version of the program saved it (table format 4); no row was added.";
    QTest::newRow("a column named twice")
        << "Group twice" << "line 1 is not a line of a table this program saved; no row was added.";
}

// A header this version cannot read the rows by: the reason, naming the
// column or the format, and not one row added.
void TestTableOpen::openTableRefusesHeader()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const std::string saved = tableData("saved-in.csv").toStdString();
    QByteArray text;
    if (change == "no Deflection") {
        text = withoutColumns(saved, {"Deflection (in)"});
    } else {
        text = eachLine(saved, [&](std::vector<std::string> &fields, int line) {
            if (change == "format 4")
                fields.push_back(line == 0 ? "Table Format 4" : "");
            else
                fields.push_back(fields[12]);
            return true;
        });
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("changed.csv");
    QVERIFY(putFile(path, text));
    click("ComputeBarrelWeight");
    const QStringList rows = listRows(window());
    QCOMPARE(openTable(path), u"The table was not opened from \""_s + QDir::toNativeSeparators(path) + "\": " + reason);
    QCOMPARE(listRows(window()), rows);
}

} // namespace

QTEST_MAIN(TestTableOpen)
#include "tst_table_open.moc"

void TestTableOpen::openTableIntoRowsAsks_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("append") << "Append";
    QTest::newRow("replace") << "Replace";
    QTest::newRow("cancel") << "Cancel";
}

// A table opened into one that has rows: the question counts the rows that
// came in and those already in the table (same box texts, group, material
// and units); Append adds them behind, Replace leaves only them and its undo
// puts the table back as it was, Cancel leaves the table as it was.
void TestTableOpen::openTableIntoRowsAsks()
{
    QFETCH(QString, choice);
    click("ComputeBarrelWeight");
    click("varmitTaperOption");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("work.csv");
    QCOMPARE(saveAs(path), QString());
    const QStringList saved = listRows(window());
    QVERIFY(saved.size() >= 2);
    // The group's row again, which the file has, and one it has not.
    click("clearTable");
    click("ComputeBarrelWeight");
    box("textBarrelLength")->setText("25");
    click("ComputeBarrelWeight");
    const std::string before = m_form->TableText(true);
    const QStringList rows = listRows(window());
    QCOMPARE(rows.first(), saved.last());

    QString question;
    QCOMPARE(openTable(path, choice, &question), QString());
    QCOMPARE(question, u"%1 rows came in from \"%2\", 1 of them already in the table (the same box texts, group, "
                       "material and units).\nAppend them to the table's %3 rows, or replace the table with them?"_s
                           .arg(saved.size())
                           .arg(QDir::toNativeSeparators(path))
                           .arg(rows.size()));
    if (choice == "Append") {
        QCOMPARE(listRows(window()), rows + saved);
    } else if (choice == "Replace") {
        QCOMPARE(listRows(window()), saved);
        QCOMPARE(m_form->UndoText(), "Undo Delete Rows");
        m_form->UndoTable();
        QCOMPARE(listRows(window()), rows + saved);
        QCOMPARE(m_form->TableText(true).substr(0, before.size()), before);
    } else {
        QCOMPARE(listRows(window()), rows);
        QCOMPARE(m_form->TableText(true), before);
    }
}
