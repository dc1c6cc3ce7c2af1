// What Copy All Rows and Save Table As... give, as a user meets it: the
// rows pasted as columns, the CSV read back by another program as the same
// fields, texts that look like formulas kept as text, pasted control
// characters saved as the list shows them, and the Group and Read As
// columns; every box text of a row found again from the row alone.
#include "TableFixture.h"
#include "reading.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace {

class TestTableCsv : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void rowTextsFoundAgain_data();
    void rowTextsFoundAgain();
    void copyAllRowsGivesColumns();
    void savedCsvReadsBack();
    void keptFileReadsBackAsTable();
    void savedTableIsAsTheVersionBefore_data();
    void savedTableIsAsTheVersionBefore();
    void formulaLookingTextsStayText();
    void pastedControlsSavedAsPictures();
    void staleGroupIsNotNamed();
    void readAsNamesTheValueUsed();

private:
    // The three rows, and a fourth with a text the CSV must quote: a comma,
    // a quote, a line break, non-ASCII.
    void fourRows();
    // The CSV file `path` as Python's csv module reads it; `ran` false when it
    // could not be read.
    static Table readByPython(const QString &python, const QString &path, bool &ran);
};

void TestTableCsv::fourRows()
{
    threeRows();
    box("textFluteWidth")->setText(u"\"2\", \u00BD\nx"_s);
    click("ComputeBarrelWeight");
    expectRow("1.200 INCH DIAMETER HEAVY VARMINT TAPER", true,
              u"Thread Length: 1.0\tx\r\ny read as 1.0; Flute Width: \"2\", \u00BD\nx read as 0; "
              "Flute Depth: .125, read as .125"_s);
}

Table TestTableCsv::readByPython(const QString &python, const QString &path, bool &ran)
{
    QProcess reader;
    reader.start(python, {"-c", "import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                "    print(json.dumps(list(csv.reader(f, strict=True))))",
                          path});
    ran = reader.waitForFinished(30000) && reader.exitCode() == 0;
    Table read;
    for (const QJsonValue &row : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        read << fields;
    }
    return read;
}

void TestTableCsv::rowTextsFoundAgain_data()
{
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("text");
    for (const bool fluted : {false, true}) {
        const char *kind = fluted ? "fluted" : "plain";
        QTest::addRow("%s, template texts", kind) << fluted << 5.18 << "";
        QTest::addRow("%s, empty texts", kind) << fluted << -7.43 << "<empty>";
        QTest::addRow("%s, wide weight and long texts", kind) << fluted << 123456.0 << "  31.25 in  ";
    }
}

// Every box text of a row is found again from the row and its starts alone.
void TestTableCsv::rowTextsFoundAgain()
{
    QFETCH(bool, fluted);
    QFETCH(double, weight);
    QFETCH(QString, text);
    calc::RowTexts texts{"27.0", "1.0", "5.0", "19.0", "6", "1.00", "1.20", ".825", "18.0", ".219", ".125", "0.001924"};
    if (!text.isEmpty())
        for (WString &t : texts)
            t = text == "<empty>" ? WString() : WString(text.toStdString() + t.str());
    const WString row = calc::resultRow(weight, fluted, texts);
    const calc::RowStarts starts = calc::rowStarts(row.str(), fluted, texts);
    for (std::size_t slot = 0; slot < calc::rowSlots; ++slot) {
        const std::string expected = !fluted && slot == calc::slotNumFlutes ? std::string() : texts[slot].str();
        QCOMPARE(std::string(calc::rowText(row.str(), fluted, starts, calc::RowSlot(slot))), expected);
    }
}

// Copy All Rows (its keys, in the list) pastes as columns: the header, then
// each row's inputs and results, a pasted tab turned into a space.
void TestTableCsv::copyAllRowsGivesColumns()
{
    threeRows();
    list()->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.takeFirst().split('\t'), header);
    Table expected = m_expected;
    expected[2][2] = "1.0 x  y";
    expected[2][18] = "Thread Length: 1.0 x  y read as 1.0; Flute Depth: .125, read as .125";
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines[i].split('\t'), expected[i]);
    // The fields are the rows' own: the row text holds each box text as typed.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_form->BarrelList->GetString(i).str().find(m_expected[i][inCylDiameter].toStdString())
                != std::string::npos);
}

// Save Table As... writes RFC 4180 CSV in UTF-8 that Python's csv module reads
// back as the same fields.
void TestTableCsv::savedCsvReadsBack()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("no python3");
    fourRows();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("table.csv");
    QCOMPARE(saveAs(path, {}, true), QString());
    QCOMPARE(entries(dir.path()), QStringList({"table.csv"}));

    bool ran = false;
    const Table read = readByPython(python, path, ran);
    QVERIFY(ran);
    QCOMPARE(read.value(0), header);
    QCOMPARE(read.mid(1), m_expected);
    // Lines end with CR LF.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().endsWith("\r\n"));
}

// The kept file is a plain table too: Python's csv module reads the same
// fields as from Save Table As..., under the same header, and a last column
// that names the table's format, empty on every row.
void TestTableCsv::keptFileReadsBackAsTable()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("no python3");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    fourRows();
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QTRY_VERIFY(fileText(kept).count("\r\n") >= 5);
    m_form.reset();
    bool ran = false;
    const Table read = readByPython(python, kept, ran);
    QVERIFY(ran);
    const QStringList keptHeader =
        header + QStringList{QString::fromStdString(contourColumn), QString::fromStdString(formatColumn)};
    QCOMPARE(read.value(0), keptHeader);
    Table expected = m_expected;
    for (QStringList &row : expected)
        row << QString() << QString();
    QCOMPARE(read.mid(1), expected);
}

void TestTableCsv::savedTableIsAsTheVersionBefore_data()
{
    QTest::addColumn<QString>("units"); // of the test data: "in" or "mm"
    QTest::newRow("a fresh run in inches, one Compute") << "in";
    QTest::newRow("a fresh run in millimetres, one Compute") << "mm";
}

// Save Table As... writes what the version before wrote, byte for byte:
// the default table is the header and the template's row of the test data
// that version saved (its first row), nothing more.
void TestTableCsv::savedTableIsAsTheVersionBefore()
{
    QFETCH(QString, units);
    // A choice of units written to the test's own settings.
    const OwnSettings settings;
    QTemporaryDir home;
    QVERIFY(settings.dir.isValid() && home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    if (units == "mm")
        chooseUnits(true);
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("table.csv");
    QCOMPARE(saveAs(path), QString());
    const QByteArray before = tableData("saved-" + units + ".csv");
    const qsizetype firstRowEnd = before.indexOf("\r\n", before.indexOf("\r\n") + 2) + 2;
    QVERIFY(firstRowEnd > 2);
    QCOMPARE(fileText(path), before.left(firstRowEnd));
}

void TestTableCsv::formulaLookingTextsStayText()
{
    box("textCylDiameter")->setText("-1.20");
    box("textThreadLength")->setText("=1+1");
    box("textMuzDiameter")->setText("@SUM(A1)");
    box("textFluteDepth")->setText(" +x");
    box("textBoreSize")->setText("1.5");
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    QCOMPARE(saveAs(path), QString());
    // The suffix is added to a name typed without one.
    QFile file(path + ".csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(file.readAll()).split("\r\n").value(1).split(',');
    QCOMPARE(fields.value(inCylDiameter), "-1.20");
    QCOMPARE(fields.value(inThreadLength), "'=1+1");
    QCOMPARE(fields.value(inMuzDiameter), "'@SUM(A1)");
    QCOMPARE(fields.value(inFluteDepth), "' +x");
    // A negative weight is a number and stays one.
    QVERIFY2(fields.value(14).startsWith('-'), qPrintable(fields.value(14)));
}

// A pasted NUL, BEL or ESC goes into the CSV as the picture the list shows
// for it; tab, CR and LF stay as they are (quoted).
void TestTableCsv::pastedControlsSavedAsPictures()
{
    box("textThreadLength")->setText(u"1.0\u0007\u001b\u0000x"_s);
    box("textFluteWidth")->setText(u"a\tb"_s);
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    QCOMPARE(saveAs(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char ch : saved)
        QVERIFY2(static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\r' || ch == '\n',
                 qPrintable(QString::number(static_cast<unsigned char>(ch))));
    const QStringList fields = QString::fromUtf8(saved).split("\r\n").value(1).split(',');
    QCOMPARE(fields.value(inThreadLength), u"1.0\u2407\u241b\u2400x"_s);
    QCOMPARE(fields.value(inFluteWidth), u"a\tb"_s);
    QCOMPARE(list()->model()->index(0, 0).data().toString().contains(u"1.0\u2407\u241b\u2400x"_s), true);
}

// A row names the barrel group only while every box the group's click wrote
// holds the text that click left there.
void TestTableCsv::staleGroupIsNotNamed()
{
    const QString group = "1.200 INCH DIAMETER HEAVY VARMINT TAPER";
    click("varmitTaperOption");
    const QString left = read("textCylDiameter");
    type("textCylDiameter", "1.3");
    click("ComputeBarrelWeight");
    // A box the click did not write keeps the group.
    type("textCylDiameter", left);
    type("textBoreSize", ".224");
    click("ComputeBarrelWeight");
    // Through the chains: the taper length follows a new barrel length.
    type("textBarrelLength", "26");
    click("ComputeBarrelWeight");
    const QStringList lines = copiedRows();
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[1].split('\t').value(12), group);
    QCOMPARE(lines[2].split('\t').value(12), QString());
    QCOMPARE(lines[3].split('\t').value(12), group);
    QCOMPARE(lines[4].split('\t').value(12), QString());
    // The CSV says the same.
    QCOMPARE(QString::fromStdString(m_form->TableText(true)).split("\r\n").value(2).split(',').value(12), QString());
}

void TestTableCsv::readAsNamesTheValueUsed()
{
    type("textCylDiameter", "1,5");
    type("textFluteWidth", "");
    click("ComputeBarrelWeight");
    type("textCylDiameter", "1.5");
    type("textFluteWidth", ".219");
    click("ComputeBarrelWeight");
    const QStringList lines = copiedRows();
    QCOMPARE(lines.value(1).split('\t').value(18), "Cylinder Diameter: 1,5 read as 1; Flute Width: (empty) read as 0");
    QCOMPARE(lines.value(2).split('\t').value(18), QString());
    // The weight beside it is that of a 1.0 in cylinder: less than with 1.5.
    QVERIFY(lines.value(1).split('\t').value(14).toDouble() < lines.value(2).split('\t').value(14).toDouble());
}

} // namespace

QTEST_MAIN(TestTableCsv)
#include "tst_table_csv.moc"
