// The print dialog's choices as a user makes them: copies, collation and a
// range of pages printed to a PDF file, the file and copies offered again
// at the next print, the pages offered afresh while the other choices stay,
// and the dialog's fields the tests fill it through.
#include "PrintedPages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include <utility>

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

class TestPrintDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void copiesAndPagesToAFile_data();
    void copiesAndPagesToAFile();
    void rangePastTheLastPageIsTold_data();
    void rangePastTheLastPageIsTold();
    void dialogKeepsSettings();
    void dialogHasTheFieldsItIsFilledThrough();
    void pagesOfferedAfreshOtherChoicesKept();
};

void TestPrintDialog::init() { skipOnWindows(); }

void TestPrintDialog::copiesAndPagesToAFile_data()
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
void TestPrintDialog::copiesAndPagesToAFile()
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
        perPage = int(lineTexts(probePages[0]).size()) - 4;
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
        // The page's own rows, under the headings and their units.
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines[4], QString("row%1 of the table").arg((numbers.last() - 1) * perPage));
    }
    QCOMPARE(numbers, printed);
}

void TestPrintDialog::rangePastTheLastPageIsTold_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("told");
    QTest::newRow("pages 2 to 3 of one page")
        << 2 << 3 << "Pages 2 to 3 were asked for, but the document has only 1 page. Nothing was printed.";
    QTest::newRow("page 2 of one page")
        << 2 << 2 << "Page 2 was asked for, but the document has only 1 page. Nothing was printed.";
}

// Pages past the end of a one-page table, to a file: one message says so,
// and a file already at the chosen name stays as it was.
void TestPrintDialog::rangePastTheLastPageIsTold()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, told);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 3);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("range.pdf");
    const QByteArray earlier = "an earlier file\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    preparePdf(form, path);
    MessageReader messages;
    bool fieldsFound = false;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        auto *fromBox = dialog.findChild<QSpinBox *>("from");
        auto *toBox = dialog.findChild<QSpinBox *>("to");
        fieldsFound = range && fromBox && toBox;
        if (!fieldsFound)
            return dialog.reject();
        range->setChecked(true);
        toBox->setValue(to);
        fromBox->setValue(from);
        dialog.accept();
    }, &messages));
    QVERIFY2(fieldsFound, "the print dialog has no page range fields");
    QTRY_COMPARE(messages.texts(), QStringList{told});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"range.pdf"});
}

void TestPrintDialog::dialogKeepsSettings()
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

void TestPrintDialog::dialogHasTheFieldsItIsFilledThrough()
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

// Pages 2 to 3 chosen for one print: the next dialog offers "All pages"
// again and prints them all, while the file, copies, paper and orientation
// chosen stay as they were.
void TestPrintDialog::pagesOfferedAfreshOtherChoicesKept()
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

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
