// Print Page through the real printer path: the form's print dialog is
// answered from inside its own event loop, the page goes to a PDF file, and
// the PDF is read back word by word (pdftotext) to see which text landed at
// which device position.
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "FormDriver.h"
#include "WPrinterCanvas.h"
#include "WProgressDialog.h"
#include "VisibleText.h"
#include "page.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QProgressDialog>
#include <QStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Up to three rows that differ from each other: the start values, a
// barrel group (which computes a row of its own), and that group fluted.
[[nodiscard]] bool addRows(CalcForm &form, int count)
{
    const char *const buttons[] = {"ComputeBarrelWeight", "varmitTaperOption", "FlutingOnCheckBox"};
    for (int i = 0; i < count; ++i)
        if (!click(form, buttons[i]))
            return false;
    return form.BarrelList->GetCount() == count;
}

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

std::vector<std::string> rows(const CalcForm &form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.BarrelList->GetCount(); ++i)
        out.push_back(form.BarrelList->GetString(i).str());
    return out;
}

// The rows as the page lays them out, each field under its heading.
std::vector<std::string> pageRows(CalcForm &form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.BarrelList->GetCount(); ++i)
        out.push_back(form.PageRow(i));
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

void preparePdf(CalcForm &form, const QString &path)
{
    QPrinter *printer = form.printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
}

struct Word {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    QString text;
    double yMax = 0;
};

// One page of the PDF: its words, in page points from the page's top-left
// corner.
using PdfPage = QList<Word>;

QList<PdfPage> readPdf(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", path, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
        return {};
    }
    QList<PdfPage> pages;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append(PdfPage());
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const auto attributes = xml.attributes();
            Word word{attributes.value("xMin").toDouble(), attributes.value("yMin").toDouble(),
                      attributes.value("xMax").toDouble(), {}};
            word.yMax = attributes.value("yMax").toDouble();
            word.text = xml.readElementText();
            pages.last().append(word);
        }
    }
    if (xml.hasError())
        qWarning("pdftotext output: %s", qPrintable(xml.errorString()));
    return pages;
}

// Print Page to the PDF file `path` on the paper given, answered with Print;
// the pages read back, none when the print failed.
QList<PdfPage> printOnPaper(CalcForm &form, const QString &path, QPageSize::PageSizeId paper,
                            QPageLayout::Orientation orientation)
{
    preparePdf(form, path);
    QPrinter *printer = form.printDialog->Printer();
    printer->setPageSize(QPageSize(paper));
    printer->setPageOrientation(orientation);
    if (!printPage(form, acceptDialog))
        return {};
    return readPdf(path);
}

// The names of the faces a PDF embeds (pdffonts), subset prefixes cut.
QStringList pdfFonts(const QString &path)
{
    QProcess pdffonts;
    pdffonts.start("pdffonts", {path});
    if (!pdffonts.waitForFinished(30000) || pdffonts.exitCode() != 0)
        return {"<pdffonts failed>"};
    QStringList names;
    // Two heading lines, then one face a line, its name first.
    for (const QString &line : QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n').mid(2))
        if (!line.trimmed().isEmpty())
            names << line.section(' ', 0, 0).section('+', -1);
    names.removeDuplicates();
    return names;
}

// A printed line as found in the PDF: the top of its cells and its words.
struct PdfLine {
    double top = 0;
    QList<Word> words;
};

// pdftotext gives one box per word; the words of one drawn line share the
// top of their cells.
QList<PdfLine> linesOf(PdfPage words)
{
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        return a.yMin != b.yMin ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    QList<PdfLine> lines;
    for (const Word &word : words) {
        if (lines.isEmpty() || word.yMin - lines.last().top > 0.5)
            lines.append(PdfLine{word.yMin, {}});
        lines.last().words.append(word);
    }
    return lines;
}

// The line's text with every word put back at its character column, so the
// spaces between words count as much as the words do. `left` is where
// column 0 starts, `advance` the width of one character cell.
QString textByColumns(const PdfLine &line, double left, double advance)
{
    QString text;
    for (const Word &word : line.words) {
        // Columns count cells: a control picture takes two (wtext::cells).
        const auto column = static_cast<qsizetype>(std::lround((word.xMin - left) / advance));
        const auto used = static_cast<qsizetype>(wtext::cells(text.toStdString()));
        if (column < used)
            return text + "<overlap>" + word.text;
        text += QString(column - used, ' ') + word.text;
    }
    return text;
}

QString trimmedRight(const std::string &text)
{
    QString out = QString::fromStdString(text);
    while (out.endsWith(' '))
        out.chop(1);
    return out;
}

// Where the title line's date begins: "Quellmark", 72 spaces, "Date: ".
constexpr qsizetype dateColumn = 2 + 9 + 72 + 6;

using report::TextColumn;

// The text column the page must use on `printer`'s paper: equal margins of
// at least 5 mm, or the paper's own where larger.
TextColumn textColumnOf(QPrinter *printer)
{
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer->pageRect(QPrinter::DevicePixel).toRect();
    const int least = int(std::ceil(report::leastMarginMm * printer->resolution() / 25.4));
    return report::textColumn({paper.width(), printable.left(), printable.width(), least});
}

// Cuts the date text (24 characters and LF) out of a page text, so the
// page can be rebuilt for comparison.
std::string dateIn(const WString &pageText) { return pageText.str().substr(dateColumn, 25); }

// What is wrong with `page` as the page text Print Page builds from `table`,
// stated on its own; empty when nothing is. The title line holds the company
// name and, 72 spaces on, the date; the second heading line ends in
// "ction" (of Deflection); then each row follows behind a CR LF of its own,
// as the table holds it, breaks included.
QString pageOfRowsFault(const WString &page, const std::vector<std::string> &table)
{
    const std::string &text = page.str();
    const std::string title = "\r\nQuellmark" + std::string(72, ' ') + "Date: ";
    if (!text.starts_with(title))
        return "no title line: " + QString::fromStdString(text.substr(0, 100));
    std::string rows;
    for (const std::string &row : table)
        rows += "\r\n" + row;
    if (!text.ends_with(rows))
        return QStringLiteral("the rows are not at the page's end, each behind a CR LF");
    const std::string head = text.substr(0, text.size() - rows.size());
    // The date: 24 characters and its LF.
    if (head.size() < title.size() + 25 || head[title.size() + 24] != '\n')
        return QStringLiteral("no date of 24 characters after \"Date: \"");
    if (!head.ends_with("ction\r\n"))
        return "the head ends in something else than the heading lines: " +
               QString::fromStdString(head.substr(head.size() > 40 ? head.size() - 40 : 0));
    return {};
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
        !canvas.FitFont(int(report::fittedColumns(page.text.str(), page.rowStarts)), column.width,
                        report::largestPoints, report::smallestPoints))
        return 0;
    return std::size_t(column.width / canvas.CellWidth() + 1e-6);
}

// The lines of a printed page, every word at its character column, trailing
// spaces (which leave no trace on paper) cut.
QStringList printedLines(const PdfPage &page, QPrinter *printer)
{
    const QList<PdfLine> lines = linesOf(page);
    if (lines.isEmpty() || lines.first().words.isEmpty())
        return {};
    const Word &company = lines.first().words.first();
    const double advance = (company.xMax - company.xMin) / 9;
    const double left = printer->pageRect(QPrinter::Point).left() +
                        textColumnOf(printer).left * 72.0 / printer->resolution();
    QStringList out;
    for (const PdfLine &line : lines)
        out << textByColumns(line, left, advance);
    for (QString &line : out)
        while (line.endsWith(' '))
            line.chop(1);
    return out;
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

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void init();
    void printedPage_data();
    void printedPage();
    void longTableOnFurtherPages();
    void typeFillsThePaper_data();
    void typeFillsThePaper();
    void rowsPrintAsTyped_data();
    void rowsPrintAsTyped();
    void everyCharacterOnThePaper_data();
    void everyCharacterOnThePaper();
    void rightToLeftKeepsItsColumn_data();
    void rightToLeftKeepsItsColumn();
    void numbersUnderTheirHeadings_data();
    void numbersUnderTheirHeadings();
    void copiesAndPagesToAFile_data();
    void copiesAndPagesToAFile();
    void progressCaptionShownWhole();
    void progressOfOneLongStep();
    void faceMissingGivesFixedPitch();
    void printInTheFacesThereAre();
    void closingDuringTheDialog_data();
    void closingDuringTheDialog();
    void cancelLeavesFormAlone_data();
    void cancelLeavesFormAlone();
    void dialogKeepsSettings();
    void dialogHasTheFieldsItIsFilledThrough();
    void pagesOfferedAfreshOtherChoicesKept();
    void missingServerLibraryIsTold();
};

// On Windows the print dialog is the system's own, which no test can
// answer, and reading a PDF back takes pdftotext, a Linux program: there
// only the page is printed, behind the dialog.
void TestPrint::init()
{
#ifdef Q_OS_WIN
    if (qstrcmp(QTest::currentTestFunction(), "printedPage") != 0)
        QSKIP("answers the print dialog or reads a PDF back, neither of which a Windows test can");
#endif
}

void TestPrint::printedPage_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("empty table") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
}

void TestPrint::printedPage()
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
    // 6 and 8, row j on 12 + 2j. Trailing spaces leave no trace on paper.
    const std::vector<std::string> lines = report::pageLines(form.pageText.str());
    QCOMPARE(lines.size(), std::size_t(rowCount == 0 ? 10 : 11 + 2 * rowCount));
    std::vector<std::pair<int, QString>> expected;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!lines[k].empty())
            expected.emplace_back(int(k), trimmedRight(lines[k]));
    std::vector<int> visible = {2, 6, 8};
    for (int j = 0; j < rowCount; ++j)
        visible.push_back(12 + 2 * j);
    std::vector<int> numbers;
    for (const auto &line : expected)
        numbers.push_back(line.first);
    QCOMPARE(numbers, visible);
    // Each row laid out under the headings: the list row's characters, in
    // its order, only spaced otherwise.
    for (int j = 0; j < rowCount; ++j) {
        QCOMPARE(expected[3 + j].second, trimmedRight(form.PageRow(j)));
        QCOMPARE(QString(expected[3 + j].second).remove(' '),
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
    for (const char *word : {"Barrel", "Thread", "Cylinder", "Taper", "#Flutes", "Cutter", "Defle-"})
        QVERIFY2(hasWord(printed[1], word), word);
    for (const char *word : {"Length", "Dia", "Width", "Depth", "ction"})
        QVERIFY2(hasWord(printed[2], word), word);
}

// Fills the table with `count` rows, each its number first, so that every
// printed row names itself.
void numberedRows(CalcForm &form, int count)
{
    for (int i = 0; i < count; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " of the table"));
}

// The words of a printed page, top to bottom, one text per line.
QStringList lineTexts(const PdfPage &page)
{
    QStringList out;
    for (const PdfLine &line : linesOf(page)) {
        QStringList words;
        for (const Word &word : line.words)
            words << word.text;
        out << words.join(' ');
    }
    return out;
}

void TestPrint::longTableOnFurtherPages()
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
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[0], QString::fromStdString(title).simplified() + QString(" Page %1 of 2").arg(p + 1));
        const double numberEnd = placed[0].words.last().xMax;
        QVERIFY2(numberEnd <= columnRight + 0.01 && columnRight - numberEnd < 6,
                 qPrintable(QString("page number ends at %1, the text column at %2").arg(numberEnd).arg(columnRight)));
        QVERIFY(lines[1].startsWith("Barrel Thread Cylinder"));
        QVERIFY(lines[2].startsWith("Length Length Length"));
        QCOMPARE(placed[0].top, linesOf(pages[0])[0].top);
        QCOMPARE(placed[2].top, linesOf(pages[0])[2].top);
        // The rows continue on the same grid: the first row of every page
        // where the first row of the first page is.
        if (firstRowTop < 0)
            firstRowTop = placed[3].top;
        QCOMPARE(placed[3].top, firstRowTop);
        // Every line wholly inside the page.
        for (const PdfLine &line : placed)
            QVERIFY(line.top < 842);
        printedRows << lines.mid(3);
    }
    QStringList expected;
    for (int i = 0; i < 90; ++i)
        expected << QString("row%1 of the table").arg(i);
    QCOMPARE(printedRows, expected);
}

void TestPrint::typeFillsThePaper_data()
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
void TestPrint::typeFillsThePaper()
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

void TestPrint::rowsPrintAsTyped_data()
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

void TestPrint::rowsPrintAsTyped()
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
    // Title, two headings, then the two rows, each on its line and the
    // lines it continues on.
    const QStringList lines = printedLines(pages[0], form.printDialog->Printer());
    QCOMPARE(lines.mid(3), expectedLines(laidOut, lineColumns(form)));
    for (int j = 0; j < 2; ++j) {
        const QStringList words = lines[3 + j].split(' ');
        QVERIFY2(words.contains(readable) || lines[3 + j].contains(readable), qPrintable(lines[3 + j]));
        QVERIFY2(!lines[3 + j].contains("429100.0"), qPrintable(lines[3 + j]));
        // Every character of the row, shown as typed, in its order.
        QCOMPARE(QString(lines[3 + j]).remove(' '), QString::fromStdString(wtext::visible(table[std::size_t(j)])).remove(' '));
    }
}

void TestPrint::everyCharacterOnThePaper_data()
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
void TestPrint::everyCharacterOnThePaper()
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
    const qsizetype headLines = expectedLines({pageLines.at(2), pageLines.at(6), pageLines.at(8)}, columns).size();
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
        onPaper += QString(line).remove(' ');
    for (const std::string &row : table_)
        typed += QString::fromStdString(wtext::visible(row)).remove(' ');
    QCOMPARE(onPaper, typed);
    // Never smaller than the readable floor.
    QVERIFY2(cell / 0.602 >= report::smallestPoints - 0.05, qPrintable(QString("type of %1 pt").arg(cell / 0.602)));
    // The groups' rows are fitted: no row of them continues.
    if (table == "group 5 fluted" && paper != QPageSize::A6) {
        QCOMPARE(linesOf(pages[0]).size(), 3 + qsizetype(table_.size()));
        QVERIFY(printed.first().endsWith("0.000393") || printed.first().contains("0.0"));
    }
}

void TestPrint::rightToLeftKeepsItsColumn_data()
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
void TestPrint::rightToLeftKeepsItsColumn()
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
    QCOMPARE(printed.size(), 4);
    // The text reads back in the order it is drawn, left to right (Arabic
    // in its letters' joined forms): the box's text as the box shows it,
    // everything else where the page's line puts it.
    QCOMPARE(printed[3].normalized(QString::NormalizationForm_KC),
             trimmedRight(withoutIsolates(form.PageRow(0))).replace(pasted, drawn));
}

void TestPrint::numbersUnderTheirHeadings_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape;
    QTest::newRow("Letter portrait") << QPageSize::Letter << QPageLayout::Portrait;
}

// A table of plain and fluted rows, right-to-left words and long texts, read
// back off the paper: every field starts inside its heading's block, and
// one that fits its block ends inside it too.
void TestPrint::numbersUnderTheirHeadings()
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
    QCOMPARE(lines.size(), 3 + 5);
    const Word &company = lines[0].words.first();
    const double advance = (company.xMax - company.xMin) / 9;
    const auto columnAt = [&](double x) { return int(std::lround((x - company.xMin) / advance)) + 1; };
    // The headings themselves where the blocks begin.
    for (const Word &word : lines[1].words)
        QVERIFY2(std::find(std::begin(firstColumn), std::end(firstColumn), columnAt(word.xMin)) != std::end(firstColumn),
                 qPrintable(word.text));

    for (int j = 0; j < 5; ++j) {
        const QStringList fields = copied[1 + j].split('\t');
        const bool fluted = fields.at(13) == "yes";
        // Letters of a right-to-left run may come back one a word: those
        // that touch are one word.
        QList<Word> words;
        for (const Word &word : lines[3 + j].words) {
            if (!words.isEmpty() && word.xMin - words.last().xMax < 0.3 * advance) {
                words.last().text += word.text;
                words.last().xMax = word.xMax;
            } else {
                words.append(word);
            }
        }
        // The weight and its periods: four words in columns 1 to 34.
        QVERIFY(columnAt(words[3].xMax) <= 35);
        qsizetype next = 4;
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

void TestPrint::copiesAndPagesToAFile_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<int>("from"); // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("printed"); // page numbers, in file order

    QTest::newRow("all pages") << 1 << true << 0 << 0 << QList<int>{1, 2, 3};
    QTest::newRow("copies 2, collated") << 2 << true << 0 << 0 << QList<int>{1, 2, 3, 1, 2, 3};
    QTest::newRow("copies 2, not collated") << 2 << false << 0 << 0 << QList<int>{1, 1, 2, 2, 3, 3};
    QTest::newRow("pages 2 to 2") << 1 << true << 2 << 2 << QList<int>{2};
    QTest::newRow("pages 2 to 3, copies 2") << 2 << true << 2 << 3 << QList<int>{2, 3, 2, 3};
}

// The copies and the pages asked for in the dialog, to a PDF file: the
// program draws them itself, each page numbered as in the whole document.
void TestPrint::copiesAndPagesToAFile()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, printed);
    // Rows for two and a half pages, by the rows a first page holds.
    int perPage = 0;
    {
        CalcForm probe;
        QVERIFY(probe.Create(nullptr));
        numberedRows(probe, 200);
        QTemporaryDir probeDir;
        const QList<PdfPage> probePages =
            printOnPaper(probe, probeDir.filePath("probe.pdf"), QPageSize::A4, QPageLayout::Portrait);
        QVERIFY(!probePages.isEmpty());
        perPage = int(lineTexts(probePages[0]).size()) - 3;
        QVERIFY(perPage > 1);
    }
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, perPage * 2 + perPage / 2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("copies.pdf"));
    form.printDialog->Printer()->setPageSize(QPageSize(QPageSize::A4));
    form.printDialog->Printer()->setPageOrientation(QPageLayout::Portrait);
    bool fieldsFound = false;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *copiesBox = dialog.findChild<QSpinBox *>("copies");
        auto *collateBox = dialog.findChild<QAbstractButton *>("collate");
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        auto *fromBox = dialog.findChild<QSpinBox *>("from");
        auto *toBox = dialog.findChild<QSpinBox *>("to");
        fieldsFound = copiesBox && collateBox && range && fromBox && toBox;
        if (!fieldsFound)
            return dialog.reject();
        copiesBox->setValue(copies);
        collateBox->setChecked(collate);
        if (from > 0) {
            range->setChecked(true);
            toBox->setValue(to);
            fromBox->setValue(from);
        }
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog has no copies, collate or page range fields");

    const QList<PdfPage> pages = readPdf(dir.filePath("copies.pdf"));
    QList<int> numbers;
    for (const PdfPage &page : pages) {
        const QStringList lines = lineTexts(page);
        QVERIFY(!lines.isEmpty());
        const qsizetype at = lines[0].indexOf(" Page ");
        QVERIFY2(at > 0 && lines[0].endsWith(" of 3"), qPrintable(lines[0]));
        numbers << lines[0].mid(at + 6).section(' ', 0, 0).toInt();
        // The page's own rows.
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[3], QString("row%1 of the table").arg((numbers.last() - 1) * perPage));
    }
    QCOMPARE(numbers, printed);
}

// The progress of a long print comes up with its caption, the program's
// name, whole:
// the dialog is wide enough for it in a bold title font and the title bar's
// icon and buttons beside it.
void TestPrint::progressCaptionShownWhole()
{
    // The name the program gives itself (as its application name, which
    // the display name falls back to).
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Barrel Weight Calculator");
    const auto restore = qScopeGuard([&testName] { QCoreApplication::setApplicationName(testName); });
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // It comes up at the first step once its delay has passed; none here.
    WProgressDialog::SetShowDelay(0);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
    WProgressDialog progress;
    progress.SetOwner(&form);
    progress.Start("Printing...", 3);
    QVERIFY(progress.Step(1));
    auto *dialog = form.GetWidget()->findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    const QString caption = QGuiApplication::applicationDisplayName();
    QVERIFY(!caption.isEmpty());
    QCOMPARE(dialog->windowTitle(), caption);
    QFont bold = dialog->font();
    bold.setBold(true);
    const int titleBar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
    QVERIFY2(dialog->width() >= QFontMetrics(bold).horizontalAdvance(caption) + 4 * titleBar,
             qPrintable(QString("%1 px wide for \"%2\"").arg(dialog->width()).arg(caption)));
    progress.Finish();
}

// A task of one step that takes long, as one page of long rows does: its
// progress comes up once its delay has passed all the same, though the step
// number never moves, and Cancel is seen while it has not moved (the print
// asks between rows).
void TestPrint::progressOfOneLongStep()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    WProgressDialog::SetShowDelay(50);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
    WProgressDialog progress;
    progress.SetOwner(&form);
    progress.Start("Printing...", 1);
    ProgressCanceller canceller;
    // Only a safeguard against a progress that never shows.
    const QDeadlineTimer giveUp(20000);
    bool going = true;
    while (going && !giveUp.hasExpired()) {
        QTest::qSleep(2); // a row being drawn
        going = progress.Step(0);
    }
    progress.Finish();
    QVERIFY(canceller.pressed());
    QVERIFY(!going);
}

// Where DejaVu Sans Mono is missing, the page takes another fixed-pitch
// face, not the proportional faces beside it: this test again, in a process
// that sees only DejaVu Sans and Unifont (a private font configuration),
// prints a page whose columns still line up.
void TestPrint::faceMissingGivesFixedPitch()
{
    const QString sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const QString unifont = "/usr/share/fonts/opentype/unifont/unifont.otf";
    if (!QFile::exists(sans) || !QFile::exists(unifont))
        QSKIP("DejaVu Sans or Unifont is not where Debian puts it");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("fonts"));
    QVERIFY(QFile::link(sans, dir.filePath("fonts/DejaVuSans.ttf")));
    QVERIFY(QFile::link(unifont, dir.filePath("fonts/unifont.otf")));
    QFile config(dir.filePath("fonts.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                         "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                     .arg(dir.filePath("fonts"), dir.filePath("cache"))
                     .toUtf8());
    config.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FONTCONFIG_FILE", config.fileName());
    environment.insert("BWC_FACE_PDF", dir.filePath("page.pdf"));
    // Fonts are all it is about: no desktop session.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"printInTheFacesThereAre"});
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    QCOMPARE(pdfFonts(dir.filePath("page.pdf")), QStringList{"Unifont"});
}

// The child of faceMissingGivesFixedPitch: one row printed in whatever
// faces the process sees, with its columns where the row puts them.
void TestPrint::printInTheFacesThereAre()
{
    const QString pdf = qEnvironmentVariable("BWC_FACE_PDF");
    if (pdf.isEmpty())
        QSKIP("run by faceMissingGivesFixedPitch");
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, 1));
    preparePdf(form, pdf);
    QVERIFY(printPage(form, acceptDialog));
    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    const QStringList printed = printedLines(pages[0], form.printDialog->Printer());
    QCOMPARE(printed.size(), 4);
    QCOMPARE(printed[3], trimmedRight(form.PageRow(0)));
}

void TestPrint::closingDuringTheDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("then Print") << "print";
    QTest::newRow("then Cancel") << "cancel";
    QTest::newRow("left alone") << "none";
}

// The window closes while its print dialog runs, as a session ending does:
// the dialog ends as if cancelled, nothing is printed and the program ends
// with exit code 0.
void TestPrint::closingDuringTheDialog()
{
    QFETCH(QString, answer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("closed.pdf");

    struct Driver : WObject {
        QString answer, pdf, fault;
        bool dialogSeen = false;
        bool run(WObject *, WEventData *)
        {
            QTimer::singleShot(0, [this] {
                if (!mainForm) {
                    fault = "no main form";
                    return;
                }
                preparePdf(*mainForm, pdf);
                const bool shown = printPage(*mainForm, [this](QDialog &dialog) {
                    dialogSeen = true;
                    mainForm->GetWidget()->close();
                    if (answer == "print")
                        dialog.accept();
                    else if (answer == "cancel")
                        dialog.reject();
                });
                if (!shown)
                    fault = "the print dialog did not end with the window's close";
            });
            return false;
        }
    } driver;
    driver.answer = answer;
    driver.pdf = pdf;

    theApplication.RunEvent.Disconnect(&theApplication, &ApplicationClass::ApplicationClass_Run);
    theApplication.RunEvent.Connect(&driver, &Driver::run);
    theApplication.RunEvent.Connect(&theApplication, &ApplicationClass::ApplicationClass_Run);
    int argc = 1;
    char name[] = "tst_print";
    char *argv[] = {name, nullptr};
    const int code = theApplication.Run(argc, argv);
    theApplication.RunEvent.Disconnect(&driver, &Driver::run);

    QVERIFY2(driver.fault.isEmpty(), qPrintable(driver.fault));
    QVERIFY(driver.dialogSeen);
    QCOMPARE(code, 0);
    QVERIFY(mainForm == nullptr);
    QVERIFY(!QFile::exists(pdf));
}

void TestPrint::cancelLeavesFormAlone_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("empty table") << 0;
    QTest::newRow("three rows") << 3;
}

void TestPrint::cancelLeavesFormAlone()
{
    QFETCH(int, rowCount);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, rowCount));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("page.pdf"));
    form.pageText = "left over from before";

    const FormSnapshot before = FormSnapshot::of(form);
    QVERIFY(printPage(form, rejectDialog));
    QVERIFY(FormSnapshot::of(form) == before);
    QVERIFY(QDir(dir.path()).isEmpty());

    // The page text is built before the dialog, from the rows as they are.
    const QString fault = pageOfRowsFault(form.pageText, pageRows(form));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestPrint::dialogKeepsSettings()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, 1));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("first.pdf"));
    const QString chosen = dir.filePath("chosen.pdf");

    // The dialog's own fields, as the user fills them in; a dialog without
    // them is refused rather than answered blindly.
    bool fieldsFound = true;
    const auto fields = [&fieldsFound](QDialog &dialog) {
        auto *file = dialog.findChild<QLineEdit *>("filename");
        auto *copies = dialog.findChild<QSpinBox *>("copies");
        fieldsFound = fieldsFound && file && copies;
        return std::pair(file, copies);
    };

    // First print: the user picks another file and two copies.
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        const auto [file, copies] = fields(dialog);
        if (!file || !copies)
            return dialog.reject();
        file->setText(chosen);
        copies->setValue(2);
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog has no file name or copies field");
    QVERIFY(QFile::exists(chosen));
    QVERIFY(!QFile::exists(dir.filePath("first.pdf")));
    QVERIFY(QFile::remove(chosen));

    // Second print: the dialog offers the same choices again, and the file
    // holds the two copies asked for.
    QString offeredFile;
    int offeredCopies = 0;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        const auto [file, copies] = fields(dialog);
        if (!file || !copies)
            return dialog.reject();
        offeredFile = file->text();
        offeredCopies = copies->value();
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog has no file name or copies field");
    QCOMPARE(offeredFile, chosen);
    QCOMPARE(offeredCopies, 2);
    QCOMPARE(readPdf(chosen).size(), 2);
    QCOMPARE(form.BarrelList->GetCount(), 1);
}

void TestPrint::dialogHasTheFieldsItIsFilledThrough()
{
    // The tests answer the dialog through its fields, found by their names
    // and the file entry by its text; a dialog that renames them would leave
    // every such test answering nothing. This says it out loud.
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, 1));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("page.pdf"));
    QStringList missing;
    QVERIFY(printPage(form, [&missing](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        if (!printers)
            missing << "the printer list \"printers\"";
        else if (printers->findText(QStringLiteral("Print to File (PDF)")) < 0)
            missing << "the printer list's entry \"Print to File (PDF)\"";
        if (!dialog.findChild<QLineEdit *>("filename"))
            missing << "the file name field \"filename\"";
        if (!dialog.findChild<QSpinBox *>("copies"))
            missing << "the copies field \"copies\"";
        dialog.reject();
    }));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the print dialog has no ") + missing.join(", ")));
}

namespace {

// The page numbers of a printed PDF, in file order, as each page's first
// line says them ("... Page 2 of 5"); `total` gets the count they name.
QList<int> pageNumbers(const QString &path, int *total)
{
    QList<int> numbers;
    for (const PdfPage &page : readPdf(path)) {
        const QStringList lines = lineTexts(page);
        const qsizetype at = lines.isEmpty() ? -1 : lines[0].indexOf(" Page ");
        if (at < 0)
            return {};
        numbers << lines[0].mid(at + 6).section(' ', 0, 0).toInt();
        *total = lines[0].section(' ', -1).toInt();
    }
    return numbers;
}

// The first page's size, points, as pdfinfo gives it ("792 x 612").
QString firstPageSize(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    if (!pdfinfo.waitForFinished(30000))
        return {};
    for (const QString &line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed().section(" pts", 0, 0);
    return {};
}

} // namespace

// Pages 2 to 3 chosen for one print: the next dialog offers "All pages"
// again and prints them all, while the file, copies, paper and orientation
// chosen stay as they were.
void TestPrint::pagesOfferedAfreshOtherChoicesKept()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 300);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("first.pdf"));
    const QString chosen = dir.filePath("chosen.pdf");

    bool fieldsFound = false;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *file = dialog.findChild<QLineEdit *>("filename");
        auto *copies = dialog.findChild<QSpinBox *>("copies");
        auto *paper = dialog.findChild<QComboBox *>("paperSize");
        auto *orientation = dialog.findChild<QComboBox *>("orientation");
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        auto *from = dialog.findChild<QSpinBox *>("from");
        auto *to = dialog.findChild<QSpinBox *>("to");
        fieldsFound = file && copies && paper && orientation && range && from && to &&
                      paper->findText("Letter", Qt::MatchStartsWith) >= 0 && orientation->findText("Landscape") >= 0;
        if (!fieldsFound)
            return dialog.reject();
        file->setText(chosen);
        copies->setValue(2);
        paper->setCurrentIndex(paper->findText("Letter", Qt::MatchStartsWith));
        orientation->setCurrentIndex(orientation->findText("Landscape"));
        range->setChecked(true);
        to->setValue(3);
        from->setValue(2);
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog lacks a field, or Letter or Landscape");
    int total = 0;
    QCOMPARE(pageNumbers(chosen, &total), (QList<int>{2, 3, 2, 3}));
    QVERIFY(total >= 3);
    // Letter, across.
    QCOMPARE(firstPageSize(chosen), "792 x 612");
    QVERIFY(QFile::remove(chosen));

    QString offeredFile, offeredPaper, offeredOrientation;
    int offeredCopies = 0;
    bool allPages = false, someRange = true;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *file = dialog.findChild<QLineEdit *>("filename");
        auto *copies = dialog.findChild<QSpinBox *>("copies");
        auto *paper = dialog.findChild<QComboBox *>("paperSize");
        auto *orientation = dialog.findChild<QComboBox *>("orientation");
        auto *all = dialog.findChild<QAbstractButton *>("printAll");
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        if (!file || !copies || !paper || !orientation || !all || !range)
            return dialog.reject();
        offeredFile = file->text();
        offeredCopies = copies->value();
        offeredPaper = paper->currentText();
        offeredOrientation = orientation->currentText();
        allPages = all->isChecked();
        someRange = range->isChecked();
        dialog.accept();
    }));
    QVERIFY(allPages);
    QVERIFY(!someRange);
    QCOMPARE(offeredFile, chosen);
    QCOMPARE(offeredCopies, 2);
    QVERIFY2(offeredPaper.startsWith("Letter"), qPrintable(offeredPaper));
    QCOMPARE(offeredOrientation, "Landscape");
    QList<int> everyPageTwice;
    for (int copy = 0; copy < 2; ++copy)
        for (int page = 1; page <= total; ++page)
            everyPageTwice << page;
    int totalAgain = 0;
    QCOMPARE(pageNumbers(chosen, &totalAgain), everyPageTwice);
    QCOMPARE(firstPageSize(chosen), "792 x 612");
}

// The print server's library missing where the program runs, as in a
// copy of this test with nothing beside it: Print Page says so, offers only
// a file, and the page goes there.
void TestPrint::missingServerLibraryIsTold()
{
#ifndef BWC_PRINT_SERVER_MODULE
    QSKIP("this build prints to files only");
#endif
    const char *copyMark = "BWC_TEST_COPY_WITHOUT_MODULE";
    if (!qEnvironmentVariableIsSet(copyMark)) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("bin"));
        const QString copy = dir.filePath("bin/tst_print");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(copyMark, "1");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(copy, {"missingServerLibraryIsTold"});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : TestPrint::missingServerLibraryIsTold()"), qPrintable(output));
        return;
    }

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, 1));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    QStringList offered;
    MessageReader messages;
    const auto answer = throughPrinterAndFile([&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
        for (int i = 0; i < printers.count(); ++i)
            offered << printers.itemText(i);
        file.setText(pdf);
        dialog.accept();
    });
    QVERIFY(printPage(form, answer, &messages));
    QCOMPARE(messages.texts(), QStringList{"The print server's library could not be loaded, so no printer can be "
                                           "chosen now. The document can still be printed to a file."});
    QCOMPARE(offered, QStringList{"Print to File (PDF)"});
    QCOMPARE(readPdf(pdf).size(), 1);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
