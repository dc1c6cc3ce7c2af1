// The table page as a work record, read back off the paper: every row in
// the units in force whatever units it was computed in, the headings naming
// them, the bore of each row under its heading, and the material as a
// column when the rows differ in it.
#include "CalcForm.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "PrintedPages.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestPrintUnits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rowsInTheUnitsInForce_data();
    void rowsInTheUnitsInForce();
    void boresMaterialsAndNotes_data();
    void boresMaterialsAndNotes();
    void readableWhereTheHeadingsFit_data();
    void readableWhereTheHeadingsFit();
    void paperFromTheLocale_data();
    void paperFromTheLocale();

private:
    // A home of each test's own: the units chosen and the table kept are
    // saved there.
    std::unique_ptr<QTemporaryDir> m_home;
};

namespace {

[[nodiscard]] bool choose(CalcForm &form, const QStringList &path)
{
    QAction *item = menuItem(form.GetWidget(), path);
    if (!item)
        return false;
    item->trigger();
    return true;
}

const QStringList millimetres{"Barrel", "Units", "Millimetres and kilograms"};
const QStringList inches{"Barrel", "Units", "Inches and pounds"};

// The printed lines of the page printed now, every word at its column.
QStringList printed(CalcForm &form, const QString &path)
{
    preparePdf(form, path);
    form.printDialog->Printer()->setPageSize(QPageSize(QPageSize::A4));
    form.printDialog->Printer()->setPageOrientation(QPageLayout::Landscape);
    if (!printPage(form, acceptDialog))
        return {};
    const QList<PdfPage> pages = readPdf(path);
    return pages.size() == 1 ? printedLines(pages[0], form.printDialog->Printer()) : QStringList();
}

} // namespace

void TestPrintUnits::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home->path() + "/.config").toLocal8Bit());
}

void TestPrintUnits::rowsInTheUnitsInForce_data()
{
    QTest::addColumn<bool>("metricAtPrint");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("inchRow");
    QTest::addColumn<QString>("metricRow");
    // 5.18 lb are 2.35 kg; each length times 25.4 to the hundredth of a
    // millimetre (.825 in are 20.955 mm, a hair under in binary), the
    // deflection of 0.0019244 in 0.04888 mm; the bore first.
    const QString inMillimetres = "......Weight = 2.35 kg........ 7.82 685.80 25.40 127.00 482.60 25.40 30.48 20.95 "
                                  "457.20 5.56 3.17 0.04888";
    QTest::newRow("printed in millimetres") << true << "Quellmark, millimetres and kilograms" << "(mm)"
                                            << inMillimetres << inMillimetres;
    // The inch row as typed; the millimetre row from its numbers, to four
    // decimals without trailing zeros.
    QTest::newRow("printed in inches")
        << false << "Quellmark" << "(in)"
        << "......Weight = 5.18 lbs......... .308 27.0 1.0 5.0 19.0 1.00 1.20 .825 18.0 .219 .125 0.001924"
        << "......Weight = 5.18 lbs......... 0.308 27.0 1.0 5.0 19.0 1.0 1.2 0.825 18.0 0.219 0.125 0.001924";
}

// The template's barrel computed once in inches and once in millimetres:
// on paper both rows read alike, in the units the page is printed in.
void TestPrintUnits::rowsInTheUnitsInForce()
{
    skipOnWindows();
    QFETCH(bool, metricAtPrint);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QVERIFY(choose(form, millimetres));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    if (!metricAtPrint)
        QVERIFY(choose(form, inches));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList lines = printed(form, dir.filePath("units.pdf"));
    QCOMPARE(lines.size(), 6);
    QFETCH(QString, title);
    QFETCH(QString, unit);
    QFETCH(QString, inchRow);
    QFETCH(QString, metricRow);
    QCOMPARE(lines[0].left(title.size() + 1), title + ' ');
    QVERIFY(lines[1].simplified().startsWith("Bore Barrel Thread"));
    // A unit under each heading but #Flutes: twelve, the bore's in front.
    QCOMPARE(lines[3].simplified(), QStringList(12, unit).join(' '));
    QCOMPARE(lines[3].indexOf(unit), 36);
    QCOMPARE(lines[4].simplified(), inchRow);
    QCOMPARE(lines[5].simplified(), metricRow);
    // The bore under its heading, right-aligned in its block, 37 to 44.
    for (int row = 4; row < 6; ++row)
        QCOMPARE(lines[row].mid(36, 8).trimmed(), lines[row].simplified().section(' ', 4, 4));
}

void TestPrintUnits::boresMaterialsAndNotes_data()
{
    QTest::addColumn<bool>("steelFirst");
    QTest::addColumn<bool>("note");
    QTest::newRow("one material, on the title line") << false << false;
    QTest::newRow("two materials, a column") << true << false;
    QTest::newRow("two materials and a note") << true << true;
}

// Bores .224 to .308 on one contour: each row carries its bore, so that rows
// that differ in it no longer read alike. The material stands on the title
// line while every row shares it, and in a column of its own, right-aligned
// under its heading, once the rows differ in it; a note follows in its own
// column, left-aligned under "Note".
void TestPrintUnits::boresMaterialsAndNotes()
{
    skipOnWindows();
    QFETCH(bool, steelFirst);
    QFETCH(bool, note);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    const QStringList chromeMoly{"Barrel", "Material", u"4140 chrome-moly (0.284 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)"_s};
    if (!steelFirst)
        QVERIFY(choose(form, chromeMoly));
    const QStringList bores{".224", ".264", ".284", ".308"};
    for (const QString &bore : bores) {
        QVERIFY(typeOver(form, "textBoreSize", bore));
        QVERIFY(click(form, "ComputeBarrelWeight"));
        if (bore == ".264")
            QVERIFY(choose(form, chromeMoly));
    }
    if (note)
        form.SetNote(2, "order 7");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // For a look at the page itself: BWC_KEEP_PDF=1 keeps the file.
    if (qEnvironmentVariableIsSet("BWC_KEEP_PDF")) {
        dir.setAutoRemove(false);
        qInfo("printed page: %s", qPrintable(dir.filePath("bores.pdf")));
    }
    const QStringList lines = printed(form, dir.filePath("bores.pdf"));
    QCOMPARE(lines.size(), 8);
    for (int j = 0; j < 4; ++j)
        QCOMPARE(lines[4 + j].mid(36, 8).trimmed(), bores[j]);
    // Heavier with the smaller bore of two rows of one material.
    for (const int j : {0, 2})
        QVERIFY2(lines[4 + j].simplified().section(' ', 2, 2).toDouble() >
                     lines[5 + j].simplified().section(' ', 2, 2).toDouble(),
                 qPrintable(lines[4 + j]));
    if (!steelFirst) {
        QVERIFY(lines[0].startsWith("Quellmark, 4140 chrome-moly "));
        QVERIFY(!lines[1].contains("Material"));
        return;
    }
    QVERIFY(lines[0].startsWith("Quellmark "));
    const qsizetype heading = lines[1].indexOf("Material");
    QVERIFY(heading > 150);
    // Each material ends where the heading's block ends: that of its
    // widest name, "4140 chrome-moly", 16 cells from the heading's column.
    const QStringList made{"Steel", "Steel", "4140 chrome-moly", "4140 chrome-moly"};
    for (int j = 0; j < 4; ++j) {
        const QString line = lines[4 + j];
        const qsizetype at = line.indexOf(made[j], heading);
        QVERIFY2(at + made[j].size() == heading + 16, qPrintable(line));
        QCOMPARE(line.indexOf(made[j]), at);
    }
    if (note) {
        const qsizetype noteHeading = lines[1].indexOf("Note");
        QCOMPARE(noteHeading, heading + 16 + 2);
        QCOMPARE(lines[6].mid(noteHeading), QStringLiteral("order 7"));
        QCOMPARE(lines[5].size(), heading + 16);
    } else {
        QVERIFY(!lines[1].contains("Note"));
    }
}

void TestPrintUnits::readableWhereTheHeadingsFit_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("readable");
    // B4 is 250 mm across: 240 mm between the margins hold the 150 columns of
    // the headings at 7 pt (a cell of 0.602 em, 223 mm), not the 175 of the
    // noted row (6.5 pt). A4 holds the headings at 6.3 pt only.
    QTest::newRow("B4 portrait: 7 pt, the long row continued") << int(QPageSize::B4) << true;
    QTest::newRow("A4 portrait: the row fitted, smaller") << int(QPageSize::A4) << false;
}

// The type is fitted to the widest row but no smaller than 7 pt where the
// headings fit at that: a row wider than that goes on on the line below.
void TestPrintUnits::readableWhereTheHeadingsFit()
{
    skipOnWindows();
    QFETCH(int, paper);
    QFETCH(bool, readable);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    form.SetNote(0, "for the January orders");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<PdfPage> pages =
        printOnPaper(form, dir.filePath("type.pdf"), QPageSize::PageSizeId(paper), QPageLayout::Portrait);
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> lines = linesOf(pages[0]);
    const Word &company = lines.first().words.first();
    const double points = (company.xMax - company.xMin) / 9 / 0.602;
    const QStringList printed = printedLines(pages[0], form.printDialog->Printer());
    QVERIFY2(printed.size() >= 5, qPrintable(printed.join('\n')));
    if (readable) {
        QVERIFY2(points >= report::readablePoints - 0.05, qPrintable(QString::number(points)));
        // The note goes on, indented, on the line below, cut at a space.
        QCOMPARE(printed.size(), 6);
        QVERIFY(printed[5].startsWith(QString(int(report::continuationIndent), ' ')) && !printed[5].startsWith("     "));
        QVERIFY((printed[4] + printed[5]).simplified().endsWith("0.001924 for the January orders"));
    } else {
        QVERIFY2(points < report::readablePoints && points >= report::smallestPoints - 0.05,
                 qPrintable(QString::number(points)));
        QCOMPARE(printed.size(), 5);
        QVERIFY(printed[4].endsWith("0.001924  for the January orders"));
    }
}

namespace {

// LC_ALL and LANG cleared and LC_PAPER set for one scope, all put back
// afterwards: the paper follows LC_PAPER alone then.
class PaperLocaleScope {
public:
    explicit PaperLocaleScope(const QByteArray &paper)
    {
        for (const char *name : names)
            m_saved.append(qgetenv(name));
        qunsetenv("LC_ALL");
        qunsetenv("LANG");
        qputenv("LC_PAPER", paper);
    }
    ~PaperLocaleScope()
    {
        for (qsizetype i = 0; i < m_saved.size(); ++i)
            if (m_saved[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], m_saved[i]);
    }
    PaperLocaleScope(const PaperLocaleScope &) = delete;
    PaperLocaleScope &operator=(const PaperLocaleScope &) = delete;

private:
    static constexpr const char *names[] = {"LC_ALL", "LANG", "LC_PAPER"};
    QList<QByteArray> m_saved;
};

// "612 x 792": the first page's size in points, as pdfinfo gives it.
QString pageSizeOf(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return "<pdfinfo failed>";
    for (const QString &line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page size:"))
            return line.section(':', 1).trimmed().section(' ', 0, 2);
    return "<no page size>";
}

} // namespace

void TestPrintUnits::paperFromTheLocale_data()
{
    QTest::addColumn<QByteArray>("paper");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("points");
    QTest::newRow("en_US: Letter") << QByteArray("en_US.UTF-8") << int(QPageSize::Letter) << "612 x 792";
    QTest::newRow("de_DE: A4") << QByteArray("de_DE.UTF-8") << int(QPageSize::A4) << "595 x 842";
    QTest::newRow("C: A4") << QByteArray("C") << int(QPageSize::A4) << "595 x 842";
    QTest::newRow("a locale the system lacks: A4") << QByteArray("xx_XX.UTF-8") << int(QPageSize::A4)
                                                   << "595 x 842";
}

// With no print server there is no queue to name a paper: the page is
// offered, and printed, on the paper of the user's locale.
void TestPrintUnits::paperFromTheLocale()
{
    skipOnWindows();
    QFETCH(QByteArray, paper);
    QFETCH(int, size);
    QFETCH(QString, points);
    const PaperLocaleScope scope(paper);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("paper.pdf");
    preparePdf(form, path);
    QCOMPARE(int(form.printDialog->Printer()->pageLayout().pageSize().id()), size);
    QVERIFY(printPage(form, acceptDialog));
    QCOMPARE(pageSizeOf(path), points);
}

QTEST_MAIN(TestPrintUnits)
#include "tst_print_units.moc"
