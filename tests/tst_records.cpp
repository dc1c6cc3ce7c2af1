// Each row's record keeps where the row's box texts lie and works the
// numbers read and the results out again when asked for: those must be the
// numbers the click used, to the bit, in either units, with the decimal comma
// and for a group; a number that would not come back (a millimetre text the
// conversion wrote) is kept as it was. Box texts of any length up to a full
// box are found again, and records keep all of it through Delete Rows, Clear
// Table and their undo.
#include "CalcForm.h"
#include "FormDriver.h"
#include "SettingsFolder.h"
#include "InputTable.h"
#include "kernels.h"
#include "materials.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstdint>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

QString boxName(std::size_t i)
{
    static const char *const names[] = {"textBarrelLength", "textBoreSize",       "textThreadLength",
                                        "textCylLength",    "textTaperLength",    "textThreadDiameter",
                                        "textCylDiameter",  "textMuzDiameter",    "textNumFlutes",
                                        "textFluteWidth",   "textFluteDepth",     "textFluteLength"};
    return QString::fromLatin1(names[i]);
}

// What a record gives back of a row, numbers as their bits, to compare rows
// before and after they moved.
struct Readback {
    std::array<std::uint64_t, inputBoxes> values{};
    std::uint64_t weight = 0, fluteWeight = 0, deflection = 0;
    std::array<std::string, inputBoxes> texts;
    std::string note;
    bool operator==(const Readback &) const = default;
};

} // namespace

class TestRecords : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numbersWorkedOutAgain_data();
    void numbersWorkedOutAgain();
    void longBoxTextsFoundAgain_data();
    void longBoxTextsFoundAgain();
    void recordsFollowDeleteClearAndUndo();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    void start(const QByteArray &settings);
    Readback readBack(int row) const;

    SettingsFolder m_config;
    std::unique_ptr<CalcForm> m_form;
};

void TestRecords::init()
{
    // Settings of the test's own, new for each test.
    QVERIFY(m_config.make());
}

void TestRecords::cleanup()
{
    m_form.reset();
    m_config.drop();
}

void TestRecords::start(const QByteArray &settings)
{
    QVERIFY(m_config.write(settings));
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

Readback TestRecords::readBack(int row) const
{
    Readback out;
    const WString text = m_form->BarrelList->GetString(row);
    const std::optional<RowRecordView> record = m_form->rowRecords.Find(static_cast<std::size_t>(row), text.str());
    if (!record)
        return out;
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        out.values[i] = bitsOf(record->Value(InputBox(i)));
        out.texts[i] = std::string(record->BoxText(InputBox(i)));
    }
    out.weight = bitsOf(record->Weight());
    out.fluteWeight = bitsOf(record->FluteWeight());
    out.deflection = bitsOf(record->Deflection());
    out.note = std::string(record->Note());
    return out;
}

void TestRecords::numbersWorkedOutAgain_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("group");     // the option clicked first, or empty
    QTest::addColumn<QStringList>("typed"); // box=text, set in turn (each runs its chain)
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<int>("material"); // in calc::listedMaterials
    // The boxes whose numbers must come from their texts, and those whose
    // numbers must be kept (the rest may be either).
    QTest::addColumn<QStringList>("workedOut");
    QTest::addColumn<QStringList>("kept");

    QStringList all;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        all << boxName(i);
    const QByteArray metric = "units=millimetres-kilograms\n";
    QTest::newRow("the template, plain") << QByteArray() << "" << QStringList() << false << 0 << all << QStringList();
    QTest::newRow("the template, fluted") << QByteArray() << "" << QStringList() << true << 0 << all << QStringList();
    QTest::newRow("many digits, an exponent, a unit word, a sign")
        << QByteArray() << ""
        << QStringList{"textThreadLength=1.2345678901234567890123", "textThreadDiameter=1e0",
                       "textCylDiameter=+1.20 in", "textFluteWidth=2.19E-1", "textFluteDepth=0.1250000000000000001"}
        << true << 0 << all << QStringList();
    QTest::newRow("'1,5' read as 1, and empty boxes")
        << QByteArray() << "" << QStringList{"textThreadLength=1,5", "textFluteDepth=", "textNumFlutes="} << true
        << 0 << all << QStringList();
    QTest::newRow("with the decimal comma") << QByteArray("decimalComma=true\n") << ""
                                            << QStringList{"textThreadLength=1,5", "textCylDiameter=1,20"} << false
                                            << 0 << all << QStringList();
    QTest::newRow("a straight group, fluted")
        << QByteArray() << "straightTaperOption" << QStringList() << true << 0 << all << QStringList();
    QTest::newRow("a tapered group") << QByteArray() << "hunterTaperOption" << QStringList() << false << 0 << all
                                     << QStringList();
    QTest::newRow("4140") << QByteArray("material=4140 chrome-moly\n") << "" << QStringList() << true << 2 << all
                          << QStringList();
    // The template's texts converted at the start: each box reads its inch
    // text, which a millimetre text of two decimals does not give back for
    // .308 or .825.
    QTest::newRow("millimetres, converted") << metric << "" << QStringList() << true << 0
                                            << QStringList{"textNumFlutes"}
                                            << QStringList{"textBoreSize", "textMuzDiameter"};
    QTest::newRow("millimetres, typed")
        << metric << ""
        << QStringList{"textBoreSize=7.80", "textThreadLength=25.4", "textThreadDiameter=25.45",
                       "textFluteWidth=5.50", "textFluteDepth=3.20"}
        << true << 0
        << QStringList{"textBoreSize", "textThreadLength", "textThreadDiameter", "textNumFlutes", "textFluteWidth",
                       "textFluteDepth"}
        << QStringList();
    QTest::newRow("millimetres with the decimal comma, typed")
        << QByteArray(metric + "decimalComma=true\n") << ""
        << QStringList{"textBoreSize=7,80", "textThreadLength=25,4", "textNumFlutes=4"} << true << 0
        << QStringList{"textBoreSize", "textThreadLength", "textNumFlutes"} << QStringList();
    QTest::newRow("millimetres, a tapered group") << metric << "varmitTaperOption" << QStringList() << true << 0
                                                  << QStringList{"textNumFlutes"} << QStringList();
}

// The numbers a row's record gives are those the click computed with, to
// the bit, whether worked out again or kept.
void TestRecords::numbersWorkedOutAgain()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, group);
    QFETCH(QStringList, typed);
    QFETCH(bool, fluted);
    QFETCH(int, material);
    QFETCH(QStringList, workedOut);
    QFETCH(QStringList, kept);
    start(settings);
    if (QTest::currentTestFailed())
        return;
    if (!group.isEmpty())
        click(group);
    for (const QString &text : typed)
        box(text.section('=', 0, 0))->setText(text.section('=', 1));
    auto *flute = qobject_cast<QCheckBox *>(control("FlutingOnCheckBox"));
    QVERIFY(flute);
    if (flute->isChecked() != fluted)
        click("FlutingOnCheckBox");
    click("ComputeBarrelWeight");
    const int row = m_form->BarrelList->GetCount() - 1;
    const WString text = m_form->BarrelList->GetString(row);
    const std::optional<RowRecordView> record = m_form->rowRecords.Find(static_cast<std::size_t>(row), text.str());
    QVERIFY(record);
    QCOMPARE(record->Fluted(), fluted);

    const CalcForm &form = *m_form;
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        const double used = form.*inputTable[i].value;
        QVERIFY2(bitsOf(record->Value(InputBox(i))) == bitsOf(used),
                 qPrintable(boxName(i) + ": "_L1 + QString::number(record->Value(InputBox(i)), 'g', 17) + " for "_L1
                            + QString::number(used, 'g', 17)));
        const bool keeps = record->KeptNumbers() & (1u << i);
        if (workedOut.contains(boxName(i)))
            QVERIFY2(!keeps, qPrintable(boxName(i) + " is kept"_L1));
        if (kept.contains(boxName(i)))
            QVERIFY2(keeps, qPrintable(boxName(i) + " is worked out"_L1));
    }
    // The weights from the numbers; the deflection too where the straight
    // formula gave it, else kept.
    QCOMPARE(record->KeptNumbers() & (RowRecordView::weightBit | RowRecordView::fluteWeightBit), 0u);
    const auto *straight = qobject_cast<QAbstractButton *>(control("straightTaperOption"));
    QVERIFY(straight);
    QCOMPARE(bool(record->KeptNumbers() & RowRecordView::deflectionBit), !straight->isChecked());
    QCOMPARE(bitsOf(record->FluteWeight()), bitsOf(form.fluteWeight));
    QCOMPARE(bitsOf(record->Deflection()), bitsOf(form.deflection));
    const double weight = calc::barrelWeight({.barrelLength = form.barrelLength,
                                              .boreSize = form.boreSize,
                                              .threadLength = form.threadLength,
                                              .cylLength = form.cylLength,
                                              .taperLength = form.taperLength,
                                              .threadDiameter = form.threadDiameter,
                                              .cylDiameter = form.cylDiameter,
                                              .muzDiameter = form.muzDiameter},
                                             form.fluteVolume, calc::listedMaterials[std::size_t(material)]);
    QCOMPARE(bitsOf(record->Weight()), bitsOf(weight));
    // Each box's text, as the box held it.
    for (std::size_t i = 0; i < inputBoxes; ++i)
        QCOMPARE(QString::fromStdString(std::string(record->BoxText(InputBox(i)))), read(boxName(i)));
}

void TestRecords::longBoxTextsFoundAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fluted");
    // A start is kept in one byte below 128, in two below 16,384, else in
    // three; a full box of two-byte characters is 65,534 bytes.
    for (const bool fluted : {false, true}) {
        const char *kind = fluted ? "fluted" : "plain";
        QTest::addRow("%s, 127 characters", kind) << "1." + QString(125, '5') << fluted;
        QTest::addRow("%s, 128 characters", kind) << "1." + QString(126, '5') << fluted;
        QTest::addRow("%s, 16,384 characters", kind) << "2" + QString(16383, ' ') << fluted;
        QTest::addRow("%s, a full box", kind) << "3.5" + QString(32764, 'x') << fluted;
        QTest::addRow("%s, a full box of two-byte characters", kind) << "4" + QString(32766, QChar(0x3A9)) << fluted;
    }
}

// Every box holding a long text: each text, the row's page line and every
// number come back from the record.
void TestRecords::longBoxTextsFoundAgain()
{
    QFETCH(QString, text);
    QFETCH(bool, fluted);
    start({});
    if (QTest::currentTestFailed())
        return;
    auto *flute = qobject_cast<QCheckBox *>(control("FlutingOnCheckBox"));
    QVERIFY(flute);
    if (flute->isChecked() != fluted)
        click("FlutingOnCheckBox");
    // Without the chains, so that each box keeps the text.
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        (m_form.get()->*inputTable[i].box)->SetTextQuietly(WString(text.toStdString()));
        QCOMPARE(read(boxName(i)), text);
    }
    click("ComputeBarrelWeight");
    const int row = m_form->BarrelList->GetCount() - 1;
    const WString rowText = m_form->BarrelList->GetString(row);
    const std::optional<RowRecordView> record = m_form->rowRecords.Find(static_cast<std::size_t>(row), rowText.str());
    QVERIFY(record);
    const CalcForm &form = *m_form;
    for (std::size_t i = 0; i < inputBoxes; ++i) {
        QCOMPARE(QString::fromStdString(std::string(record->BoxText(InputBox(i)))), text);
        QCOMPARE(bitsOf(record->Value(InputBox(i))), bitsOf(form.*inputTable[i].value));
    }
    QCOMPARE(record->KeptNumbers() & ~RowRecordView::deflectionBit, 0u);
    QCOMPARE(QString::fromStdString(std::string(record->Slot(calc::slotDeflection))),
             QString::fromStdString(form.deflectionStr.str()));
    QCOMPARE(bitsOf(record->Deflection()), bitsOf(form.deflection));
    QCOMPARE(bitsOf(record->FluteWeight()), bitsOf(form.fluteWeight));
    // The Copy All Rows line: the twelve texts first.
    const QStringList lines = QString::fromStdString(m_form->TableText(false)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), row + 2);
    const QStringList fields = lines.last().split('\t');
    for (std::size_t i = 0; i < inputBoxes; ++i)
        QCOMPARE(fields.value(qsizetype(i)), text);
}

// Rows that keep numbers, long texts and a note move with Delete Rows and
// come back with its undo and with Undo Clear Table, every number to the
// bit.
void TestRecords::recordsFollowDeleteClearAndUndo()
{
    start("units=millimetres-kilograms\n");
    if (QTest::currentTestFailed())
        return;
    // Converted texts (numbers kept), typed ones, a long box, fluted and plain.
    click("ComputeBarrelWeight");
    box("textThreadLength")->setText("25.4");
    click("FlutingOnCheckBox");
    m_form->textFluteWidth->SetTextQuietly(WString("5.5" + std::string(20000, '0')));
    click("ComputeBarrelWeight");
    click("hunterTaperOption");
    box("textBoreSize")->setText("7.62");
    click("ComputeBarrelWeight");
    const int rows = m_form->BarrelList->GetCount();
    QVERIFY(rows >= 5);
    m_form->SetNote(1, "second row");
    m_form->SetNote(rows - 1, "last row");
    std::vector<Readback> before;
    for (int row = 0; row < rows; ++row)
        before.push_back(readBack(row));
    const std::string table = m_form->TableText(true);

    m_form->DeleteRows({0, 2, rows - 2});
    QCOMPARE(m_form->BarrelList->GetCount(), rows - 3);
    std::vector<Readback> left;
    for (int row = 0; row < rows; ++row)
        if (row != 0 && row != 2 && row != rows - 2)
            left.push_back(before[std::size_t(row)]);
    for (int row = 0; row < rows - 3; ++row)
        QVERIFY2(readBack(row) == left[std::size_t(row)], qPrintable(QString::number(row)));

    // A row computed since, then Clear Table: both undone, the last first.
    click("ComputeBarrelWeight");
    const Readback since = readBack(rows - 3);
    click("clearTable");
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    m_form->UndoTable();
    QCOMPARE(m_form->BarrelList->GetCount(), rows - 2);
    QVERIFY(readBack(rows - 3) == since);
    m_form->UndoTable();
    QCOMPARE(m_form->BarrelList->GetCount(), rows + 1);
    for (int row = 0; row < rows; ++row)
        QVERIFY2(readBack(row) == before[std::size_t(row)], qPrintable(QString::number(row)));
    QVERIFY(readBack(rows) == since);
    QCOMPARE(QString::fromStdString(std::string(m_form->rowRecords.Note(1))), "second row"_L1);
    QCOMPARE(QString::fromStdString(std::string(m_form->rowRecords.Note(std::size_t(rows - 1)))), "last row"_L1);
    // The table as saved is the one before, with the row since behind it.
    QVERIFY(m_form->TableText(true).starts_with(table));
}

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
