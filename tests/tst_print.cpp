// Print Page through the real printer path: the form's print dialog is
// answered from inside its own event loop, the page goes to a PDF file, and
// the PDF is read back word by word (pdftotext) to see which text landed at
// which device position.
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "FormDriver.h"
#include "WPrinterCanvas.h"
#include "page.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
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

[[nodiscard]] bool click(CalcForm &form, const char *name)
{
    auto *button = form.GetWidget()->findChild<QAbstractButton *>(name);
    if (button)
        clickOn(button);
    return button != nullptr;
}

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
// system's own, which no test can answer: there the page is built as the
// click builds it and drawn with the canvas to the form's printer as the
// click draws it, which is the printing behind the dialog.
[[nodiscard]] bool printAccepted(CalcForm &form)
{
#ifdef Q_OS_WIN
    const int rowCount = form.BarrelList->GetCount();
    report::PageText page = report::buildPage(
        report::dateText(std::chrono::system_clock::now()), static_cast<std::size_t>(rowCount),
        [&form](std::size_t row) { return form.BarrelList->GetString(static_cast<int>(row)).str(); });
    form.pageText = std::move(page.text);
    WPrinterCanvas canvas;
    if (!canvas.Attach(form.printDialog->Printer()) || !canvas.StartDoc("Document")
        || !canvas.FitFont(report::widestLine, report::pageLeft, report::largestPoints))
        return false;
    const report::PageGrid grid{canvas.Ascent(), canvas.LineHeight(), canvas.PageHeight()};
    const std::size_t perPage = report::rowsPerPage(grid);
    for (std::size_t p = 0; p < report::pageCount(page.rowStarts.size(), perPage); ++p) {
        canvas.StartPage();
        for (const report::PlacedLine &line :
             report::pageLinesAt(form.pageText.str(), page.rowStarts, p, perPage, grid.lineStep))
            canvas.DrawText(line.x, line.y, line.text);
        canvas.EndPage();
    }
    const bool ended = canvas.EndDoc();
    canvas.Release();
    return ended;
#else
    return printPage(form, acceptDialog);
#endif
}

// The tests of the dialog itself; the system's own dialog on Windows cannot
// be driven from a test.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_DRIVABLE_DIALOG() QSKIP("the Windows print dialog cannot be driven by a test")
#else
#define SKIP_WITHOUT_DRIVABLE_DIALOG() (void)0
#endif

// Reading a PDF back takes pdftotext, a Linux program: a Windows build
// checks that the file was written, and the Linux side reads it after the run.
#ifdef Q_OS_WIN
#define READ_BACK_ON_LINUX(file)                                                                   \
    do {                                                                                           \
        QVERIFY(QFileInfo(file).size() > 0);                                                       \
        QSKIP("printed; pdftotext reads the page on the Linux side");                              \
    } while (false)
#else
#define READ_BACK_ON_LINUX(file) (void)0
#endif

std::vector<std::string> rows(const CalcForm &form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.BarrelList->GetCount(); ++i)
        out.push_back(form.BarrelList->GetString(i).str());
    return out;
}

// The folder template of the printed files. Under Wine it is a folder of
// the build (BWC_PDF_DIR), where the Linux side finds the pages after the run.
QString pdfFolder()
{
    const QString base = qEnvironmentVariable("BWC_PDF_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/tst_print-XXXXXX");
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
            word.text = xml.readElementText();
            pages.last().append(word);
        }
    }
    if (xml.hasError())
        qWarning("pdftotext output: %s", qPrintable(xml.errorString()));
    return pages;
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
        const auto column = static_cast<qsizetype>(std::lround((word.xMin - left) / advance));
        if (column < text.size())
            return text + "<overlap>" + word.text;
        text += QString(column - text.size(), ' ') + word.text;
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

// Cuts the date text (24 characters and LF) out of a page text, so the
// page can be rebuilt for comparison.
std::string dateIn(const WString &pageText) { return pageText.str().substr(dateColumn, 25); }

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void printedPage_data();
    void printedPage();
    void longTableOnFurtherPages();
    void typeFillsThePaper_data();
    void typeFillsThePaper();
    void rowsPrintAsTyped_data();
    void rowsPrintAsTyped();
    void closingDuringTheDialog_data();
    void closingDuringTheDialog();
    void cancelLeavesFormAlone_data();
    void cancelLeavesFormAlone();
    void dialogKeepsSettings();
};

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
    READ_BACK_ON_LINUX(pdf);

    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> printed = linesOf(pages.first());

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
    for (int j = 0; j < rowCount; ++j)
        QCOMPARE(expected[3 + j].second, trimmedRight(form.BarrelList->GetString(j).str()));
    QVERIFY(expected[0].second.startsWith("Quellmark"));
    QCOMPARE(qsizetype(printed.size()), qsizetype(expected.size()));

    // Device dots from page points, and the printable area the canvas's
    // origin sits at.
    QPrinter *printer = form.printDialog->Printer();
    const int dpi = printer->resolution();
    const QRect printable = printer->pageLayout().paintRectPixels(dpi);
    const auto dots = [dpi](double points) { return points * dpi / 72.0; };
    WPrinterCanvas canvas;
    QVERIFY(canvas.Attach(printer));
    QVERIFY(canvas.FitFont(report::widestLine, report::pageLeft, report::largestPoints));
    const int ascent = canvas.Ascent();
    QVERIFY(ascent > 0);

    // The title line starts at x = 10 with "Quellmark"; its width gives the
    // character cell of the fixed-pitch font.
    const Word &company = printed.first().words.first();
    QCOMPARE(company.text, "Quellmark");
    QVERIFY2(std::abs(dots(company.xMin) - (printable.left() + 10)) <= 1.0,
             qPrintable(QString("title at x %1").arg(dots(company.xMin) - printable.left())));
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
    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("long.pdf"));
    form.printDialog->Printer()->setPageSize(QPageSize(QPageSize::A4));
    form.printDialog->Printer()->setPageOrientation(QPageLayout::Portrait);
    const FormSnapshot before = FormSnapshot::of(form);
    QVERIFY(printAccepted(form));
    READ_BACK_ON_LINUX(dir.filePath("long.pdf"));
    QVERIFY(FormSnapshot::of(form) == before);

    const QList<PdfPage> pages = readPdf(dir.filePath("long.pdf"));
    QCOMPARE(pages.size(), 2);
    const std::string title = report::pageLines(form.pageText.str()).at(2);
    QStringList printedRows;
    double firstRowTop = -1;
    for (const PdfPage &page : pages) {
        const QStringList lines = lineTexts(page);
        const QList<PdfLine> placed = linesOf(page);
        // Headed like the first page, date included, at the same places.
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[0], QString::fromStdString(title).simplified());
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
    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("page.pdf"));
    QPrinter *printer = form.printDialog->Printer();
    printer->setPageSize(QPageSize(paper));
    printer->setPageOrientation(orientation);
    QVERIFY(printAccepted(form));
    READ_BACK_ON_LINUX(dir.filePath("page.pdf"));

    const QList<PdfPage> pages = readPdf(dir.filePath("page.pdf"));
    QCOMPARE(pages.size(), 1);
    const QList<PdfLine> lines = linesOf(pages[0]);
    QVERIFY(lines.size() >= 3);
    const PdfLine &heading = lines[2];
    const double right = heading.words.last().xMax; // end of "ction", column 150
    const double left = lines[0].words.first().xMin;
    const double cell = (right - left) / report::widestLine;
    const QRectF printable = printer->pageLayout().paintRect(QPageLayout::Point);
    QVERIFY2(right <= printable.right() + 0.01, qPrintable(QString("heading ends at %1 of %2").arg(right).arg(printable.right())));
    // A fixed-pitch cell is about 0.6 of the type size.
    const double size = cell / 0.602;
    QVERIFY2(size <= report::largestPoints + 0.1, qPrintable(QString("type of %1 pt").arg(size)));
    if (capped)
        QVERIFY2(size > report::largestPoints - 0.1, qPrintable(QString("type of %1 pt").arg(size)));
    else
        QVERIFY2(printable.right() - right < 2 * cell,
                 qPrintable(QString("heading ends %1 pt short, type of %2 pt").arg(printable.right() - right).arg(size)));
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
    auto *edit = form.GetWidget()->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    // Put into the box whole, breaks included, as a paste of such a text
    // leaves it.
    edit->setText(pasted);
    QCOMPARE(edit->text(), pasted);
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QVERIFY(click(form, "ComputeBarrelWeight"));
    QCOMPARE(form.BarrelList->GetCount(), 2);
    const std::vector<std::string> table = rows(form);

    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("typed.pdf"));
    QVERIFY(printAccepted(form));
    READ_BACK_ON_LINUX(dir.filePath("typed.pdf"));
    // The rows and the page text themselves are as built.
    QCOMPARE(rows(form), table);
    QCOMPARE(form.pageText, report::pageText(dateIn(form.pageText), table.size(),
                                             [&table](std::size_t row) { return table[row]; }));

    const QList<PdfPage> pages = readPdf(dir.filePath("typed.pdf"));
    QCOMPARE(pages.size(), 1);
    const QStringList lines = lineTexts(pages[0]);
    // Title, two headings, one line per row.
    QCOMPARE(lines.size(), 5);
    for (int j = 0; j < 2; ++j) {
        const QStringList words = lines[3 + j].split(' ');
        QVERIFY2(words.contains(readable) || lines[3 + j].contains(readable), qPrintable(lines[3 + j]));
        QVERIFY2(!lines[3 + j].contains("429100.0"), qPrintable(lines[3 + j]));
    }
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
    SKIP_WITHOUT_DRIVABLE_DIALOG();
    QFETCH(QString, answer);
    QTemporaryDir dir(pdfFolder());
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
                const bool shown = printPage(*mainForm, [this](QPrintDialog &dialog) {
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
    SKIP_WITHOUT_DRIVABLE_DIALOG();
    QFETCH(int, rowCount);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, rowCount));
    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("page.pdf"));
    form.pageText = "left over from before";

    const FormSnapshot before = FormSnapshot::of(form);
    QVERIFY(printPage(form, rejectDialog));
    QVERIFY(FormSnapshot::of(form) == before);
    QVERIFY(QDir(dir.path()).isEmpty());

    // The page text is built before the dialog, from the rows as they are.
    QVERIFY(form.pageText.str().starts_with("\r\nQuellmark"));
    const std::vector<std::string> table = rows(form);
    QCOMPARE(form.pageText, report::pageText(dateIn(form.pageText), table.size(),
                                             [&table](std::size_t row) { return table[row]; }));
}

void TestPrint::dialogKeepsSettings()
{
    SKIP_WITHOUT_DRIVABLE_DIALOG();
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(addRows(form, 1));
    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    preparePdf(form, dir.filePath("first.pdf"));
    const QString chosen = dir.filePath("chosen.pdf");

    // The dialog's own fields, as the user fills them in; a dialog without
    // them is refused rather than answered blindly.
    bool fieldsFound = true;
    const auto fields = [&fieldsFound](QPrintDialog &dialog) {
        auto *file = dialog.findChild<QLineEdit *>("filename");
        auto *copies = dialog.findChild<QSpinBox *>("copies");
        fieldsFound = fieldsFound && file && copies;
        return std::pair(file, copies);
    };

    // First print: the user picks another file and two copies.
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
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

    // Second print: the dialog offers the same choices again, and the page
    // is still drawn once whatever the copy count says.
    QString offeredFile;
    int offeredCopies = 0;
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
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
    QCOMPARE(readPdf(chosen).size(), 1);
    QCOMPARE(form.BarrelList->GetCount(), 1);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
