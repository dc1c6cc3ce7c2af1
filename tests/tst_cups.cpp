// Print Page through a print server of the test's own (tests/cupsd/start.sh,
// started by the test fixture): the job reaches the queue chosen in the real
// dialog, titled "Document", with every page and line, and the next dialog
// offers the same queue again; a file choice is offered again too, although
// the server has a default queue. Skipped, saying why, where no private
// server could be started.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QAbstractButton>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

namespace {

std::map<QString, QString> serverState()
{
    std::map<QString, QString> state;
    QFile file(qEnvironmentVariable("BWC_CUPSD_STATE"));
    if (!file.open(QIODevice::ReadOnly))
        return state;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            state[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return state;
}

// The job-name attribute of a job's control file, which the scheduler keeps
// as an IPP message: value tag, name length, name, value length, value.
QString jobName(const QByteArray &control)
{
    const QByteArray name = "job-name";
    const qsizetype at = control.indexOf(name);
    if (at < 2 || at + name.size() + 2 > control.size())
        return {};
    const qsizetype valueAt = at + name.size();
    const int length = (uchar(control[valueAt]) << 8) | uchar(control[valueAt + 1]);
    return QString::fromUtf8(control.mid(valueAt + 2, length));
}

// An integer attribute of a job's control file: value tag, name length,
// name, value length 4, the value; -1 when the job has none.
int intAttribute(const QByteArray &control, const QByteArray &name)
{
    QByteArray key(2, '\0');
    key[0] = char(name.size() >> 8);
    key[1] = char(name.size() & 0xff);
    key += name;
    key += QByteArray("\0\x04", 2);
    const qsizetype at = control.indexOf(key);
    if (at < 0 || at + key.size() + 4 > control.size())
        return -1;
    const qsizetype value = at + key.size();
    return (uchar(control[value]) << 24) | (uchar(control[value + 1]) << 16) | (uchar(control[value + 2]) << 8) |
           uchar(control[value + 3]);
}

// Waits for a job that is not in `before` to reach the spool with its
// document; `control` is its control file's name.
bool waitForJob(const QDir &spool, const QStringList &before, QString *control)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        for (const QString &name : spool.entryList({"c*"}, QDir::Files, QDir::Name))
            if (!before.contains(name))
                *control = name;
        if (!control->isEmpty() && QFile::exists(spool.filePath("d" + control->mid(1) + "-001")))
            return true;
        QTest::qWait(50);
    }
    return false;
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of a PDF as pdftotext gives them, one string per page.
QStringList pdfPages(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestCups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsToTheChosenQueue();
    void copiesAndPagesToTheQueue_data();
    void copiesAndPagesToTheQueue();
    void fileChoiceOfferedAgain();

private:
    std::map<QString, QString> m_state;
};

void TestCups::initTestCase()
{
    m_state = serverState();
    if (m_state.count("UNAVAILABLE"))
        QSKIP(qPrintable("no private print server: " + m_state["UNAVAILABLE"]));
    if (!m_state.count("SOCKET"))
        QSKIP("no private print server: the fixture left no state (BWC_CUPSD_STATE)");
    // Only this server, before the print support first asks for one.
    qputenv("CUPS_SERVER", m_state["SOCKET"].toUtf8());
}

void TestCups::printsToTheChosenQueue()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (int i = 0; i < 90; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " sent"));
    const QDir spool(m_state["SPOOL"]);
    const QStringList before = spool.entryList({"c*"}, QDir::Files, QDir::Name);

    QString offered;
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        if (!printers)
            return dialog.reject();
        offered = printers->currentText();
        printers->setCurrentIndex(printers->findText("bwc-second"));
        dialog.accept();
    }));
    // The server's default queue is what a first dialog offers.
    QCOMPARE(offered, "bwc-first");

    // The job in the spool: its control file and its document.
    QString control;
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    QCOMPARE(jobName(attributes), "Document");
    QVERIFY(attributes.contains("/printers/bwc-second"));

    const QStringList pages = pdfPages(spool.filePath("d" + control.mid(1) + "-001"));
    QCOMPARE(pages.size(), 2);
    QStringList printed;
    for (const QString &page : pages) {
        QVERIFY(page.contains("Quellmark"));
        QVERIFY(page.contains("Defle-"));
        for (const QString &line : page.split('\n'))
            if (line.trimmed().startsWith("row"))
                printed << line.trimmed();
    }
    QCOMPARE(printed.size(), 90);
    for (int i = 0; i < 90; ++i)
        QCOMPARE(printed[i], QString("row%1 sent").arg(i));

    // The next dialog offers the queue chosen.
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        offered = printers ? printers->currentText() : QString();
        dialog.reject();
    }));
    QCOMPARE(offered, "bwc-second");
}

void TestCups::copiesAndPagesToTheQueue_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("from"); // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("spooled"); // the page numbers in the spooled document

    QTest::newRow("copies 2: one document, the server makes the copies") << 2 << 0 << 0 << QList<int>{1, 2};
    QTest::newRow("pages 2 to 2") << 1 << 2 << 2 << QList<int>{2};
}

// Copies and a page range chosen in the dialog for a queue: the document
// holds the pages asked for once, and the job asks the server for the copies.
void TestCups::copiesAndPagesToTheQueue()
{
    QFETCH(int, copies);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, spooled);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (int i = 0; i < 90; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " sent"));
    const QDir spool(m_state["SPOOL"]);
    const QStringList before = spool.entryList({"c*"}, QDir::Files, QDir::Name);

    bool fieldsFound = false;
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *copiesBox = dialog.findChild<QSpinBox *>("copies");
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        auto *fromBox = dialog.findChild<QSpinBox *>("from");
        auto *toBox = dialog.findChild<QSpinBox *>("to");
        fieldsFound = printers && copiesBox && range && fromBox && toBox;
        if (!fieldsFound)
            return dialog.reject();
        printers->setCurrentIndex(printers->findText("bwc-first"));
        copiesBox->setValue(copies);
        if (from > 0) {
            range->setChecked(true);
            toBox->setValue(to);
            fromBox->setValue(from);
        }
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog has no queue, copies or page range fields");

    QString control;
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    const int jobCopies = intAttribute(attributes, "copies");
    QCOMPARE(jobCopies < 1 ? 1 : jobCopies, copies);

    QList<int> numbers;
    for (const QString &page : pdfPages(spool.filePath("d" + control.mid(1) + "-001"))) {
        const qsizetype at = page.indexOf("Page ");
        QVERIFY2(at >= 0 && page.mid(at).section('\n', 0, 0).trimmed().endsWith(" of 2"), qPrintable(page.left(400)));
        numbers << page.mid(at + 5).section(' ', 0, 0).toInt();
        // Page 1 holds the first row, page 2 the last.
        const bool first = numbers.last() == 1;
        QVERIFY2(page.contains(first ? "row0 sent" : "row89 sent") && !page.contains(first ? "row89 sent" : "row0 sent"),
                 qPrintable(page.left(400)));
    }
    QCOMPARE(numbers, spooled);
}

void TestCups::fileChoiceOfferedAgain()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chosen = dir.filePath("chosen.pdf");
    const QString fileEntry = QPrintDialog::tr("Print to File (PDF)");

    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *file = dialog.findChild<QLineEdit *>("filename");
        if (!printers || !file)
            return dialog.reject();
        printers->setCurrentIndex(printers->findText(fileEntry));
        file->setText(chosen);
        dialog.accept();
    }));
    QVERIFY(QFile::exists(chosen));

    QString offeredPrinter, offeredFile;
    QVERIFY(printPage(form, [&](QPrintDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *file = dialog.findChild<QLineEdit *>("filename");
        offeredPrinter = printers ? printers->currentText() : QString();
        offeredFile = file ? file->text() : QString();
        dialog.reject();
    }));
    QCOMPARE(offeredPrinter, fileEntry);
    QCOMPARE(offeredFile, chosen);
}

QTEST_MAIN(TestCups)
#include "tst_cups.moc"
