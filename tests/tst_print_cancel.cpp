// A print that does not happen: Cancel in the print dialog leaves the form
// as it was and writes no file, and the window closed while its dialog runs,
// as a session ending does, ends the dialog as if cancelled and the program
// with exit code 0.
#include "PrintedPages.h"
#include "ApplicationClass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

class TestPrintCancel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void closingDuringTheDialog_data();
    void closingDuringTheDialog();
    void cancelLeavesFormAlone_data();
    void cancelLeavesFormAlone();
};

void TestPrintCancel::init() { skipOnWindows(); }

void TestPrintCancel::closingDuringTheDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("then Print") << "print";
    QTest::newRow("then Cancel") << "cancel";
    QTest::newRow("left alone") << "none";
}

// The window closes while its print dialog runs, as a session ending does:
// the dialog ends as if cancelled, nothing is printed and the program ends
// with exit code 0.
void TestPrintCancel::closingDuringTheDialog()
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
    char name[] = "tst_print_cancel";
    char *argv[] = {name, nullptr};
    const int code = theApplication.Run(argc, argv);
    theApplication.RunEvent.Disconnect(&driver, &Driver::run);

    QVERIFY2(driver.fault.isEmpty(), qPrintable(driver.fault));
    QVERIFY(driver.dialogSeen);
    QCOMPARE(code, 0);
    QVERIFY(mainForm == nullptr);
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintCancel::cancelLeavesFormAlone_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("empty table") << 0;
    QTest::newRow("three rows") << 3;
}

void TestPrintCancel::cancelLeavesFormAlone()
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

QTEST_MAIN(TestPrintCancel)
#include "tst_print_cancel.moc"
