// Print Page on a Windows system without any printer: one line says so, a
// file dialog asks for the PDF's name, and the page goes to that file as a
// print to a file does; Cancel there prints nothing; once a printer is set
// up, the system's print dialog is offered again as usual. Linux's own
// print dialog always offers a file, so there is nothing to test there.
#include "FormDriver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Answers the dialogs of one print as they come up, from inside their own
// loops: every message box is read and acknowledged, the file dialog gets
// `path` and Save, or Cancel when `path` is empty.
class PrintAnswerer {
public:
    explicit PrintAnswerer(QString path) : m_path(std::move(path))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answer(); });
        m_timer.start();
    }
    const QStringList &messages() const { return m_messages; }
    const QStringList &fileDialogs() const { return m_fileDialogs; }
    bool timedOut() const { return m_deadline.hasExpired(); }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
            m_messages << box->text();
            box->accept();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
            m_fileDialogs << dialog->windowTitle();
            if (m_path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(m_path);
            else
                dialog->selectFile(m_path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else if (modal && m_deadline.hasExpired()) {
            // Only a safeguard against a dialog nobody answers.
            modal->close();
        }
    }

    QString m_path;
    QTimer m_timer;
    QDeadlineTimer m_deadline{20000};
    QStringList m_messages;
    QStringList m_fileDialogs;
};

const QString noPrinterLine = QStringLiteral("No printer is set up on this computer, so the page is printed to a PDF file.");

// `count` rows, as the page the Linux build prints for the comparison has.
bool addRows(CalcForm &form, int count)
{
    const char *const buttons[] = {"ComputeBarrelWeight", "varmitTaperOption", "FlutingOnCheckBox"};
    for (int i = 0; i < count; ++i)
        if (!click(form, QLatin1String(buttons[i])))
            return false;
    return form.BarrelList->GetCount() == count;
}

// Under Wine, printed pages go to a folder of the build, where the Linux side
// finds a kept page after the run.
QString pdfFolder()
{
    const QString base = qEnvironmentVariable("BWC_PDF_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/tst_noprinter-XXXXXX");
}

void clickPrint(CalcForm &form) { QVERIFY(click(form, QStringLiteral("buttonPrint"))); }

} // namespace

class TestNoPrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageGoesToTheChosenFile_data();
    void pageGoesToTheChosenFile();
    void printerSetUpLaterIsOffered();
};

void TestNoPrinter::initTestCase()
{
#ifndef Q_OS_WIN
    QSKIP("Linux's print dialog always offers printing to a file");
#endif
    // The tests drive the toolkit's own file dialog; the system's cannot be
    // answered by a test.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestNoPrinter::init() { WPrintDialog::SetSystemHasPrinterForTests([] { return false; }); }

void TestNoPrinter::cleanup()
{
    WPrintDialog::SetSystemHasPrinterForTests({});
    WPrintDialog::SetAnswerForTests({});
}

void TestNoPrinter::pageGoesToTheChosenFile_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("three rows, a file chosen") << 3 << true;
    QTest::newRow("empty table, a file chosen") << 0 << true;
    QTest::newRow("one row, Cancel in the file dialog") << 1 << false;
}

void TestNoPrinter::pageGoesToTheChosenFile()
{
    QFETCH(int, rowCount);
    QFETCH(bool, chosen);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(showInFront(form));
    QVERIFY(addRows(form, rowCount));
    const FormSnapshot before = FormSnapshot::of(form);

    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    const QString pdf = QDir::toNativeSeparators(dir.filePath(QStringLiteral("page.pdf")));
    // For the page check on the Linux side: BWC_KEEP_PDF=1 keeps the file.
    if (chosen && qEnvironmentVariableIsSet("BWC_KEEP_PDF")) {
        dir.setAutoRemove(false);
        qInfo("printed page: %s", qPrintable(QDir::fromNativeSeparators(pdf)));
    }
    PrintAnswerer answerer(chosen ? pdf : QString());
    clickPrint(form);
    QVERIFY(!answerer.timedOut());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

    // One line before the file dialog, and nothing after it: a print that
    // works says nothing more.
    QCOMPARE(answerer.messages(), QStringList{noPrinterLine});
    QCOMPARE(answerer.fileDialogs(), QStringList{QStringLiteral("Print to PDF File")});
    QVERIFY(FormSnapshot::of(form) == before);
    if (!chosen) {
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    // The whole document under the chosen name, and no hidden file beside it.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith("%PDF-"));
    QVERIFY(content.trimmed().endsWith("%%EOF"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("page.pdf")});
}

void TestNoPrinter::printerSetUpLaterIsOffered()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(showInFront(form));
    QVERIFY(addRows(form, 1));
    QTemporaryDir dir(pdfFolder());
    QVERIFY(dir.isValid());
    {
        PrintAnswerer answerer(QDir::toNativeSeparators(dir.filePath(QStringLiteral("first.pdf"))));
        clickPrint(form);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(answerer.messages(), QStringList{noPrinterLine});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("first.pdf"))).size() > 0);
    }

    // A printer is set up: the system's dialog is offered, for the system's
    // printers, not the file of the print before. Cancel there. (Where the
    // system has no printer at all, as here, the toolkit keeps its printer
    // on PDF whatever it is told; the file name is what tells.)
    WPrintDialog::SetSystemHasPrinterForTests([] { return true; });
    int offered = 0;
    QString fileName = QStringLiteral("(not offered)");
    WPrintDialog::SetAnswerForTests([&] {
        ++offered;
        fileName = form.printDialog->Printer()->outputFileName();
        return false;
    });
    PrintAnswerer answerer{QString()};
    clickPrint(form);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(offered, 1);
    QCOMPARE(fileName, QString());
    QCOMPARE(answerer.messages(), QStringList());
    QCOMPARE(answerer.fileDialogs(), QStringList());
}

QTEST_MAIN(TestNoPrinter)
#include "tst_noprinter.moc"
