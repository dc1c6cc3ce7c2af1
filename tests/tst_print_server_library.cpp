// The print server's library missing where the program runs, as in a copy
// of this test with nothing beside it: Print Page says so, offers only a
// file, and the page goes there.
#include "PrintedPages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

class TestPrintServerLibrary : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingServerLibraryIsTold();
};

void TestPrintServerLibrary::init() { skipOnWindows(); }

// The print server's library missing where the program runs, as in a
// copy of this test with nothing beside it: Print Page says so, offers only
// a file, and the page goes there.
void TestPrintServerLibrary::missingServerLibraryIsTold()
{
#ifndef BWC_PRINT_SERVER_MODULE
    QSKIP("this build prints to files only");
#endif
    const char *copyMark = "BWC_TEST_COPY_WITHOUT_MODULE";
    if (!qEnvironmentVariableIsSet(copyMark)) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("bin"));
        const QString copy = dir.filePath("bin/tst_print_server_library");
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
        QVERIFY2(output.contains("PASS   : TestPrintServerLibrary::missingServerLibraryIsTold()"), qPrintable(output));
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

QTEST_MAIN(TestPrintServerLibrary)
#include "tst_print_server_library.moc"
