// The rows on the printed page, read back off the PDF (pdftotext): whatever
// a box holds, pasted line breaks, controls, right-to-left words or 5,000
// characters, every character of every row reaches the paper inside its
// printable area, in its order, each field under its heading.
#include "PrintedPages.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <utility>

namespace {

std::vector<std::string> rows(const CalcForm &form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.BarrelList->GetCount(); ++i)
        out.push_back(form.BarrelList->GetString(i).str());
    return out;
}

// A line of the page as it reads on paper: the isolates round its fields
// draw nothing.
std::string withoutIsolates(std::string line)
{
    for (const std::string_view mark : {std::string_view("\u2068"), std::string_view("\u2069")})
        for (std::size_t at = 0; (at = line.find(mark, at)) != std::string::npos;)
            line.erase(at, mark.size());
    return line;
}

// The character cells a line of `form`'s page holds, as Print Page works
// them out for the printer's paper.
std::size_t lineColumns(CalcForm &form)
{
    QPrinter *printer = form.printDialog->Printer();
    const std::vector<std::string> table = pageRows(form);
    const report::PageText page = report::buildPage(dateIn(form.pageText), table.size(),
                                                    [&table](std::size_t j) { return table[j]; });
    const TextColumn column = textColumnOf(printer);
    WPrinterCanvas canvas;
    if (!canvas.Attach(printer) ||
        !canvas.FitFont(int(report::headingColumns), column.width, report::readablePoints, report::readablePoints))
        return 0;
    const double least = report::leastPoints(column.width, canvas.CellWidth());
    if (!canvas.FitFont(int(report::fittedColumns(page.text.str(), page.rowStarts)), column.width,
                        report::largestPoints, least))
        return 0;
    return std::size_t(column.width / canvas.CellWidth() + 1e-6);
}

// The printed lines the rows must give on a line of `columns` cells: each
// row as the page lays it out, continued where it is wider.
QStringList expectedLines(const std::vector<std::string> &rows, std::size_t columns)
{
    QStringList out;
    for (const std::string &row : rows)
        for (const std::string &piece : report::continued(row, columns))
            out << trimmedRight(withoutIsolates(piece));
    return out;
}

} // namespace

class TestPrintRows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void rowsPrintAsTyped_data();
    void rowsPrintAsTyped();
    void everyCharacterOnThePaper_data();
    void everyCharacterOnThePaper();
    void rightToLeftKeepsItsColumn_data();
    void rightToLeftKeepsItsColumn();
    void numbersUnderTheirHeadings_data();
    void numbersUnderTheirHeadings();
};

void TestPrintRows::init() { skipOnWindows(); }

void TestPrintRows::rowsPrintAsTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("readable");

    // Whatever a box holds, the row stays one line, left to right.
    QTest::newRow("right-to-left override in Thread Length")
        << "textThreadLength" << QString("1.0") + QChar(0x202E) << "0.001924";
    QTest::newRow("CR LF in Thread Length") << "textThreadLength" << QString("1.0\r\n") << "0.001924";
    QTest::newRow("bare LF in Flute Depth") << "textFluteDepth" << QString(".125\n") << "0.001924";
    QTest::newRow("NUL in Cylinder Length") << "textCylLength" << QString("19") + QChar(0) + "x" << "x";
}

void TestPrintRows::rowsPrintAsTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, readable);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QLineEdit *edit = boxOf(form, box);
    QVERIFY(edit);
    // Put into the box whole, breaks included, as a paste of such a text
    // leaves it.
    edit->setText(pasted);
    QCOMPARE(edit->text(), pasted);
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QCOMPARE(form.BarrelList->GetCount(), 2);
    const std::vector<std::string> table = rows(form);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("typed.pdf"));
    QVERIFY(printPage(form, acceptDialog));
    // The rows are as they were; the page text holds them laid out.
    QCOMPARE(rows(form), table);
    const std::vector<std::string> laidOut = pageRows(form);
    const QString fault = pageOfRowsFault(form.pageText, laidOut);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const QList<PdfPage> pages = readPdf(dir.filePath("typed.pdf"));
    QCOMPARE(pages.size(), 1);
    // Title, two headings and their units, then the two rows, each on its
    // line and the lines it continues on.
    const QStringList lines = printedLines(pages[0], form.printDialog->Printer());
    QCOMPARE(lines.mid(4), expectedLines(laidOut, lineColumns(form)));
    for (int j = 0; j < 2; ++j) {
        const QString &line = lines[4 + j];
        const QStringList words = line.split(' ');
        QVERIFY2(words.contains(readable) || line.contains(readable), qPrintable(line));
        QVERIFY2(!line.contains("429100.0"), qPrintable(line));
        // Every character of the row, shown as typed, in its order, and the
        // bore in front of them.
        QCOMPARE(line.mid(36, 8).trimmed(), QStringLiteral(".308"));
        QCOMPARE(withoutBore(line).remove(' '), QString::fromStdString(wtext::visible(table[std::size_t(j)])).remove(' '));
    }
}

void TestPrintRows::everyCharacterOnThePaper_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QString>("table");
    const std::pair<const char *, QPageSize::PageSizeId> papers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}};
    const std::pair<const char *, QPageLayout::Orientation> orientations[] = {{"portrait", QPageLayout::Portrait},
                                                                             {"landscape", QPageLayout::Landscape}};
    for (const auto &[paperName, paper] : papers)
        for (const auto &[orientationName, orientation] : orientations)
            for (const char *table : {"group 5 fluted", "5,000 characters", "pasted controls"})
                QTest::addRow("%s %s, %s", paperName, orientationName, table) << paper << orientation << QString(table);
    // Too narrow for the heading even in the smallest type: the head
    // continues too.
    QTest::newRow("A6 portrait, group 5 fluted") << QPageSize::A6 << QPageLayout::Portrait << QString("group 5 fluted");
}

// Whatever the rows hold, every character reaches the paper inside its
// printable area: the 153 to 155 characters of a group's rows in the type
// fitted to them, a 5,000-character text and pasted control characters on
// continuation lines.
void TestPrintRows::everyCharacterOnThePaper()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QString, table);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    const auto box = [&form](const char *name) { return boxOf(form, name); };
    if (table == "group 5 fluted") {
        QVERIFY(click(form, "FlutingOnCheckBox"));
        QVERIFY(click(form, "nonstandardTaperOption"));
        QVERIFY(click(form, "ComputeBarrelWeight"));
    } else if (table == "5,000 characters") {
        QString text;
        for (int i = 0; text.size() < 5000; ++i)
            text += QString("word%1 ").arg(i);
        box("textThreadLength")->setText(text.left(5000));
        QVERIFY(click(form, "ComputeBarrelWeight"));
        QVERIFY(click(form, "ComputeBarrelWeight"));
    } else {
        box("textThreadLength")->setText(QString("1.0") + QChar(0x202E));
        box("textThreadDiameter")->setText("1.00\r\n");
        box("textFluteWidth")->setText(QString(".219") + QChar(0));
        QVERIFY(click(form, "FlutingOnCheckBox"));
        QVERIFY(click(form, "nonstandardTaperOption"));
    }
    const std::vector<std::string> table_ = rows(form);
    QVERIFY(!table_.empty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter *printer = form.printDialog->Printer();
    const QList<PdfPage> pages = printOnPaper(form, dir.filePath("paper.pdf"), paper, orientation);
    QVERIFY(!pages.isEmpty());
    const QRectF printable = printer->pageRect(QPrinter::Point);
    QStringList printed;
    double cell = 0;
    const std::size_t columns = lineColumns(form);
    QVERIFY(columns > 0);
    // The head's printed lines: title and headings, continued where the
    // line is too narrow for them.
    const std::vector<std::string> pageLines = report::pageLines(form.pageText.str());
    const qsizetype headLines =
        expectedLines({pageLines.at(2), pageLines.at(6), pageLines.at(8), pageLines.at(9)}, columns).size();
    for (const PdfPage &page : pages) {
        for (const Word &word : page)
            QVERIFY2(word.xMin >= printable.left() - 0.01 && word.xMax <= printable.right() + 0.01 &&
                         word.yMin >= printable.top() - 0.01 && word.yMax <= printable.bottom() + 0.01,
                     qPrintable(QString("\"%1\" at %2..%3, %4..%5 outside %6..%7, %8..%9")
                                    .arg(word.text).arg(word.xMin).arg(word.xMax).arg(word.yMin).arg(word.yMax)
                                    .arg(printable.left()).arg(printable.right()).arg(printable.top()).arg(printable.bottom())));
        // One type size on every page.
        const QList<PdfLine> lines = linesOf(page);
        const Word &company = lines.first().words.first();
        const double pageCell = (company.xMax - company.xMin) / 9;
        if (cell == 0)
            cell = pageCell;
        QVERIFY(std::abs(pageCell - cell) < 0.001);
        printed << printedLines(page, printer).mid(headLines);
    }
    QCOMPARE(printed, expectedLines(pageRows(form), columns));
    // Every character of every row, in its order, and no word or number cut
    // where a line continues.
    QString onPaper, typed;
    for (const QString &line : printed)
        onPaper += withoutBore(line).remove(' ');
    for (const std::string &row : table_)
        typed += QString::fromStdString(wtext::visible(row)).remove(' ');
    QCOMPARE(onPaper, typed);
    // Never smaller than the readable floor.
    QVERIFY2(cell / 0.602 >= report::smallestPoints - 0.05, qPrintable(QString("type of %1 pt").arg(cell / 0.602)));
    // The groups' rows are fitted: no row of them continues.
    if (table == "group 5 fluted" && paper != QPageSize::A6) {
        QCOMPARE(linesOf(pages[0]).size(), 4 + qsizetype(table_.size()));
        QVERIFY(printed.first().endsWith("0.000393") || printed.first().contains("0.0"));
    }
}

void TestPrintRows::rightToLeftKeepsItsColumn_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("drawn"); // as it reads on paper, left to right, as in the box
    // A number behind a right-to-left word belongs to its run.
    QTest::newRow("Hebrew") << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 1.5")
                            << QString::fromUtf8("1.5 \u05dd\u05d5\u05dc\u05e9");
    QTest::newRow("Arabic") << QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 1.5")
                            << QString::fromUtf8("1.5 \u0627\u0628\u062d\u0631\u0645");
    // Two words of one run: the first word is read first, so it stands to
    // the right of the second; the text reads right to left from its first
    // strong letter on, the number in front at its right end, as the box
    // shows it.
    QTest::newRow("two Hebrew words behind a number")
        << QString::fromUtf8("1.250 \u05e7\u05e0\u05d4 \u05db\u05d1\u05d3")
        << QString::fromUtf8("\u05d3\u05d1\u05db \u05d4\u05e0\u05e7 1.250");
}

// A right-to-left word in a box: the printed row keeps every field in its
// column, left to right, and the word itself reads right to left in its place.
void TestPrintRows::rightToLeftKeepsItsColumn()
{
    QFETCH(QString, pasted);
    QFETCH(QString, drawn);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    boxOf(form, "textThreadLength")->setText(pasted);
    QVERIFY(click(form, "ComputeBarrelWeight"));
    const QString row = QString::fromStdString(rows(form).at(0));
    QVERIFY(row.contains(pasted));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("rtl.pdf"));
    QVERIFY(printPage(form, acceptDialog));
    const QList<PdfPage> pages = readPdf(dir.filePath("rtl.pdf"));
    QCOMPARE(pages.size(), 1);
    const QStringList printed = printedLines(pages[0], form.printDialog->Printer());
    QCOMPARE(printed.size(), 5);
    // The text reads back in the order it is drawn, left to right (Arabic
    // in its letters' joined forms): the box's text as the box shows it,
    // everything else where the page's line puts it.
    QCOMPARE(printed[4].normalized(QString::NormalizationForm_KC),
             trimmedRight(withoutIsolates(form.PageRow(0))).replace(pasted, drawn));
}

void TestPrintRows::numbersUnderTheirHeadings_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape;
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait;
}

// A table of plain and fluted rows, right-to-left words and long texts, read
// back off the paper: every field starts inside its heading's block, and
// one that fits its block ends inside it too.
void TestPrintRows::numbersUnderTheirHeadings()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    const auto box = [&form](const char *name) { return form.GetWidget()->findChild<QLineEdit *>(name); };
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QVERIFY(click(form, "FlutingOnCheckBox"));
    QVERIFY(click(form, "FlutingOnCheckBox"));
    box("textThreadLength")->setText(QString::fromUtf8("1.250 \u05e7\u05e0\u05d4 \u05db\u05d1\u05d3"));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    box("textThreadLength")->setText("1.0");
    box("textFluteDepth")->setText(".1250000001");
    QVERIFY(click(form, "FlutingOnCheckBox"));
    QCOMPARE(form.BarrelList->GetCount(), 5);

    // Heading k's block: from its column on the first heading line to the
    // column before the next heading; the deflection's is open.
    constexpr int firstColumn[] = {45, 54, 63, 73, 81, 91, 98, 106, 113, 123, 133, 144};
    constexpr int lastColumn[] = {53, 62, 72, 80, 90, 97, 105, 112, 122, 132, 143, 10000};
    // The fields under them, as Copy All Rows gives them: the column of
    // each heading's field there.
    constexpr int copiedColumn[] = {0, 2, 3, 4, 8, 5, 6, 7, 11, 9, 10, 16};
    const QStringList copied = QString::fromStdString(form.TableText(false)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 6);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<PdfPage> pages = printOnPaper(form, dir.filePath("table.pdf"), paper, orientation);
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> lines = linesOf(pages[0]);
    QCOMPARE(lines.size(), 4 + 5);
    const Word &company = lines[0].words.first();
    const double advance = (company.xMax - company.xMin) / 9;
    const auto columnAt = [&](double x) { return int(std::lround((x - company.xMin) / advance)) + 1; };
    // The headings themselves where the blocks begin, the bore's in front.
    for (const Word &word : lines[1].words)
        QVERIFY2(std::find(std::begin(firstColumn), std::end(firstColumn), columnAt(word.xMin)) != std::end(firstColumn) ||
                     (word.text == "Bore" && columnAt(word.xMin) == 37),
                 qPrintable(word.text));

    for (int j = 0; j < 5; ++j) {
        const QStringList fields = copied[1 + j].split('\t');
        const bool fluted = fields.at(13) == "yes";
        // Letters of a right-to-left run may come back one a word: those
        // that touch are one word.
        QList<Word> words;
        for (const Word &word : lines[4 + j].words) {
            if (!words.isEmpty() && word.xMin - words.last().xMax < 0.3 * advance) {
                words.last().text += word.text;
                words.last().xMax = word.xMax;
            } else {
                words.append(word);
            }
        }
        // The weight and its periods: four words in columns 1 to 34; then
        // the bore, right-aligned in its block, 37 to 44.
        QVERIFY(columnAt(words[3].xMax) <= 35);
        QCOMPARE(words[4].text, fields.at(1));
        QCOMPARE(columnAt(words[4].xMax) - 1, 44);
        qsizetype next = 5;
        for (int k = 0; k < 12; ++k) {
            const QString field = fields.at(copiedColumn[k]);
            if (k == 4 && !fluted) {
                QVERIFY(field.size() > 0); // the box's text, which a plain row does not show
                continue;
            }
            const qsizetype count = field.split(' ', Qt::SkipEmptyParts).size();
            QVERIFY2(next + count <= words.size(), qPrintable(field));
            double left = 1e9, right = -1e9;
            QStringList read;
            for (qsizetype w = next; w < next + count; ++w) {
                left = std::min(left, words[w].xMin);
                right = std::max(right, words[w].xMax);
                read << words[w].text;
            }
            next += count;
            if (field.toLatin1() == field.toUtf8())
                QCOMPARE(read.join(' '), field);
            const QString where = QString("row %1, field %2 \"%3\" at columns %4 to %5")
                                      .arg(j).arg(k).arg(field).arg(columnAt(left)).arg(columnAt(right) - 1);
            QVERIFY2(columnAt(left) >= firstColumn[k] && columnAt(left) <= lastColumn[k], qPrintable(where));
            if (wtext::cells(field.toStdString()) < std::size_t(lastColumn[k] - firstColumn[k] + 1))
                QVERIFY2(columnAt(right) - 1 <= lastColumn[k], qPrintable(where));
        }
        QCOMPARE(next, words.size());
    }
}

QTEST_MAIN(TestPrintRows)
#include "tst_print_rows.moc"
