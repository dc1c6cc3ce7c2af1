// The page's face where DejaVu Sans Mono is missing: another fixed-pitch
// face, not the proportional faces beside it, in a process that sees only
// DejaVu Sans and Unifont, with the page's columns still lined up.
#include "PrintedPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestPrintFaces : public QObject {
    Q_OBJECT

private slots:
    void init();
    void faceMissingGivesFixedPitch();
    void printInTheFacesThereAre();
};

void TestPrintFaces::init() { skipOnWindows(); }

// Where DejaVu Sans Mono is missing, the page takes another fixed-pitch
// face, not the proportional faces beside it: this test again, in a process
// that sees only DejaVu Sans and Unifont (a private font configuration),
// prints a page whose columns still line up.
void TestPrintFaces::faceMissingGivesFixedPitch()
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
void TestPrintFaces::printInTheFacesThereAre()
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
    QCOMPARE(printed.size(), 5);
    QCOMPARE(printed[4], trimmedRight(form.PageRow(0)));
}

QTEST_MAIN(TestPrintFaces)
#include "tst_print_faces.moc"
