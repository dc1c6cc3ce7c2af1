// Print Page through the real printer path, as the page lays out: the
// form's print dialog is answered from inside its own event loop, the page
// goes to a PDF file, and the PDF is read back word by word (pdftotext) to
// see which text landed at which device position: the lines in the page's
// own face, a long table on further pages, the type fitted to the paper.
#include "PrintedPages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

namespace {

// Print Page with its dialog accepted. On Windows the dialog is the
// system's own, which no test can answer: there the dialog is answered
// without being shown, and the click prints as behind an accepted dialog.
[[nodiscard]] bool printAccepted(CalcForm &form)
{
#ifdef Q_OS_WIN
    auto *button = form.GetWidget()->findChild<QPushButton *>(QStringLiteral("buttonPrint"));
    if (!button)
        return false;
    // A message the print leaves on screen is read and closed: the print
    // failed, and the click would otherwise wait for the user.
    QString message;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->reject();
        }
    });
    watch.start();
    WPrintDialog::SetAnswerForTests([] { return true; });
    QTest::mouseClick(button, Qt::LeftButton);
    WPrintDialog::SetAnswerForTests({});
    if (!message.isEmpty())
        qWarning("the print failed: %s", qPrintable(message));
    return message.isEmpty();
#else
    return printPage(form, acceptDialog);
#endif
}

// The folder template of the printed files. Under Wine it is a folder of
// the build (BWC_PDF_DIR), where the Linux side finds a kept page after the
// run.
QString pdfFolder()
{
    const QString base = qEnvironmentVariable("BWC_PDF_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/tst_print-XXXXXX");
}

} // namespace

class TestPrintPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void printedPage_data();
    void printedPage();
    void longTableOnFurtherPages();
    void typeFillsThePaper_data();
    void typeFillsThePaper();
};

// Only the page is printed on Windows, behind the dialog.
void TestPrintPage::init()
{
    if (qstrcmp(QTest::currentTestFunction(), "printedPage") != 0)
        skipOnWindows();
}

void TestPrintPage::printedPage_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("empty table") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
}

void TestPrintPage::printedPage()
{
    QFETCH(int, rowCount);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, rowCount));

    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    // For a look at the page itself: BWC_KEEP_PDF=1 keeps the file.
    if (qEnvironmentVariableIsSet("BWC_KEEP_PDF")) {
        dir.setAutoRemove(false);
        qInfo("printed page: %s", qPrintable(pdf));
    }
    preparePdf(form, pdf);
    QVERIFY(printAccepted(form));
#ifdef Q_OS_WIN
    // Reading it back takes pdftotext, a Linux program: the Linux side
    // reads the kept page after the run.
    QVERIFY(QFileInfo(pdf).size() > 0);
    QSKIP("printed; the page is read back on the Linux side");
#endif

    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> printed = linesOf(pages.first());
    // The page's own face, whatever the desktop's theme or fonts.
    QCOMPARE(pdfFonts(pdf), QStringList{"DejaVuSansMono"});

    // The lines the page must show, by line number: title on 2, headings on
    // 6 and 8 and their units on 9, row j on 12 + 2j. Trailing spaces leave
    // no trace on paper.
    const std::vector<std::string> lines = report::pageLines(form.pageText.str());
    QCOMPARE(lines.size(), std::size_t(rowCount == 0 ? 10 : 11 + 2 * rowCount));
    std::vector<std::pair<int, QString>> expected;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty())
            expected.emplace_back(int(k), trimmedRight(lines[k]));
    std::vector<int> visible = {2, 6, 8, 9};
    for (int j = 0; j < rowCount; ++j)
        visible.push_back(12 + 2 * j);
    std::vector<int> numbers;
    for (const auto &line : expected)
        numbers.push_back(line.first);
    QCOMPARE(numbers, visible);
    // Each row laid out under the headings: the list row's characters, in
    // its order, only spaced otherwise, and the bore, which the list row
    // leaves out, in columns 37 to 44.
    for (int j = 0; j < rowCount; ++j) {
        const QString &row = expected[4 + j].second;
        QCOMPARE(row, trimmedRight(form.PageRow(j)));
        QCOMPARE(row.mid(36, 8).trimmed(), QStringLiteral(".308"));
        QCOMPARE(QString(row.left(36) + row.mid(44)).remove(' '),
                 QString::fromStdString(form.BarrelList->GetString(j).str()).remove(' '));
    }
    QVERIFY(expected[0].second.startsWith("Quellmark"));
    QCOMPARE(qsizetype(printed.size()), qsizetype(expected.size()));

    // Device dots from page points, and the printable area the canvas's
    // origin sits at.
    QPrinter *printer = form.printDialog->Printer();
    const int dpi = printer->resolution();
    const QRect printable = printer->pageLayout().paintRectPixels(dpi);
    const auto dots = [dpi](double points) { return points * dpi / 72.0; };
    const TextColumn column = textColumnOf(printer);
    WPrinterCanvas canvas;
    QVERIFY(canvas.Attach(printer));
    const report::PageText built = report::buildPage(dateIn(form.pageText), std::size_t(rowCount),
                                                     [&form](std::size_t j) { return form.PageRow(int(j)); });
    const std::size_t fitted = report::fittedColumns(built.text.str(), built.rowStarts);
    QVERIFY(canvas.FitFont(int(fitted), column.width, report::largestPoints, report::smallestPoints));
    const int ascent = canvas.Ascent();
    QVERIFY(ascent > 0);

    // The title line starts at the left margin with "Quellmark"; its width
    // gives the character cell of the fixed-pitch font.
    const Word &company = printed.first().words.first();
    QCOMPARE(company.text, "Quellmark");
    QVERIFY2(std::abs(dots(company.xMin) - (printable.left() + column.left)) <= 1.0,
             qPrintable(QString("title at x %1, not %2").arg(dots(company.xMin) - printable.left()).arg(column.left)));
    const double advance = (company.xMax - company.xMin) / 9;

    for (qsizetype i = 0; i < printed.size(); ++i) {
        const auto &[k, text] = expected[std::size_t(i)];
        const PdfLine &line = printed[i];
        // Every character where the line's text puts it: proves the row is
        // drawn whole and its columns stay under the headings.
        QCOMPARE(textByColumns(line, company.xMin, advance), text);
        // The top of the line's cells at y = 10 + k * ascent.
        const double top = dots(line.top) - printable.top();
        QVERIFY2(std::abs(top - (10 + k * ascent)) <= 1.0,
                 qPrintable(QString("line %1 at %2, not %3").arg(k).arg(top).arg(10 + k * ascent)));
    }
    // The heading words themselves, whatever the page text says.
    const auto hasWord = [](const PdfLine &line, const QString &text) {
        return std::any_of(line.words.begin(), line.words.end(), [&](const Word &w) { return w.text == text; });
    };
    for (const char *word : {"Bore", "Barrel", "Thread", "Cylinder", "Taper", "#Flutes", "Cutter", "Defle-"})
        QVERIFY2(hasWord(printed[1], word), word);
    for (const char *word : {"Length", "Dia", "Width", "Depth", "ction"})
        QVERIFY2(hasWord(printed[2], word), word);
    QCOMPARE(printed[3].words.size(), 12);
    QVERIFY(std::all_of(printed[3].words.begin(), printed[3].words.end(), [](const Word &w) { return w.text == "(in)"; }));
}

void TestPrintPage::longTableOnFurtherPages()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 90);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("long.pdf"));
    form.printDialog->Printer()->setPageSize(QPageSize(QPageSize::A4));
    form.printDialog->Printer()->setPageOrientation(QPageLayout::Portrait);
    const FormSnapshot before = FormSnapshot::of(form);
    QVERIFY(printPage(form, acceptDialog));
    QVERIFY(FormSnapshot::of(form) == before);

    const QList<PdfPage> pages = readPdf(dir.filePath("long.pdf"));
    QCOMPARE(pages.size(), 2);
    const std::string title = report::pageLines(form.pageText.str()).at(2);
    const TextColumn column = textColumnOf(form.printDialog->Printer());
    const double toPoints = 72.0 / form.printDialog->Printer()->resolution();
    const double columnRight = form.printDialog->Printer()->pageRect(QPrinter::Point).left() +
                               (column.left + column.width) * toPoints;
    QStringList printedRows;
    double firstRowTop = -1;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const PdfPage &page = pages[p];
        const QStringList lines = lineTexts(page);
        const QList<PdfLine> placed = linesOf(page);
        // Headed like the first page, date included, at the same places,
        // and numbered at the right end of the title line.
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines[0], QString::fromStdString(title).simplified() + QString(" Page %1 of 2").arg(p + 1));
        const double numberEnd = placed[0].words.last().xMax;
        QVERIFY2(numberEnd <= columnRight + 0.01 && columnRight - numberEnd < 6,
                 qPrintable(QString("page number ends at %1, the text column at %2").arg(numberEnd).arg(columnRight)));
        QVERIFY(lines[1].startsWith("Bore Barrel Thread Cylinder"));
        QVERIFY(lines[2].startsWith("Length Length Length"));
        QVERIFY(lines[3].startsWith("(in) (in) (in)"));
        QCOMPARE(placed[0].top, linesOf(pages[0])[0].top);
        QCOMPARE(placed[2].top, linesOf(pages[0])[2].top);
        // The rows continue on the same grid: the first row of every page
        // where the first row of the first page is.
        if (firstRowTop < 0)
            firstRowTop = placed[4].top;
        QCOMPARE(placed[4].top, firstRowTop);
        // Every line wholly inside the page.
        for (const PdfLine &line : placed)
            QVERIFY(line.top < 842);
        printedRows << lines.mid(4);
    }
    QStringList expected;
    for (int i = 0; i < 90; ++i)
        expected << QString("row%1 of the table").arg(i);
    QCOMPARE(printedRows, expected);
}

void TestPrintPage::typeFillsThePaper_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<bool>("capped"); // wide enough for more than the largest type

    QTest::newRow("A4 portrait") << QPageSize::A4 << QPageLayout::Portrait << false;
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait << false;
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape << false;
    QTest::newRow("A3 landscape: at most 10 pt") << QPageSize::A3 << QPageLayout::Landscape << true;
}

// The widest line, the second heading, just fits the printable width, in
// type no larger than 10 pt.
void TestPrintPage::typeFillsThePaper()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(bool, capped);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter *printer = form.printDialog->Printer();
    const QList<PdfPage> pages = printOnPaper(form, dir.filePath("page.pdf"), paper, orientation);
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> lines = linesOf(pages[0]);
    QVERIFY(lines.size() >= 3);
    const PdfLine &heading = lines[2];
    const double right = heading.words.last().xMax; // end of "ction", column 150
    const double left = lines[0].words.first().xMin;
    const double cell = (right - left) / double(report::headingColumns);
    // The text column in points, from the paper's left edge.
    const TextColumn column = textColumnOf(printer);
    const double toPoints = 72.0 / printer->resolution();
    const double columnLeft = printer->pageRect(QPrinter::Point).left() + column.left * toPoints;
    const double columnRight = columnLeft + column.width * toPoints;
    QVERIFY2(std::abs(left - columnLeft) < 0.1, qPrintable(QString("text at %1, not %2").arg(left).arg(columnLeft)));
    QVERIFY2(right <= columnRight + 0.01, qPrintable(QString("heading ends at %1 of %2").arg(right).arg(columnRight)));
    // Equal margins of at least 5 mm.
    const double paperWidth = printer->paperRect(QPrinter::Point).width();
    QVERIFY(columnLeft >= 5 * 72 / 25.4 - 0.1);
    QVERIFY2(std::abs(columnLeft - (paperWidth - columnRight)) < 0.1,
             qPrintable(QString("margins %1 and %2").arg(columnLeft).arg(paperWidth - columnRight)));
    // A fixed-pitch cell is about 0.6 of the type size.
    const double size = cell / 0.602;
    QVERIFY2(size <= report::largestPoints + 0.1, qPrintable(QString("type of %1 pt").arg(size)));
    if (capped)
        QVERIFY2(size > report::largestPoints - 0.1, qPrintable(QString("type of %1 pt").arg(size)));
    else
        QVERIFY2(columnRight - right < 2 * cell,
                 qPrintable(QString("heading ends %1 pt short, type of %2 pt").arg(columnRight - right).arg(size)));
}

QTEST_MAIN(TestPrintPage)
#include "tst_print_page.moc"
