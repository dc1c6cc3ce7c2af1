// The Barrel Details window as a user meets it: Ctrl+D on the form opens it
// beside the form, its figures follow what is typed and clicked in the form,
// once per action, a barrel that cannot be computed shows a dash with the
// reason, and the form behaves the same whether the window is open or not.
#include "CalcForm.h"
#include "EventSpy.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "ModalAnswers.h"
#include "PrintedPages.h"
#include "ShownWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr char16_t dash = u'\u2014';

QWidget *detailsWindow() { return shownWindow(QStringLiteral("BarrelDetails")); }

int openDetailsWindows() { return shownWindows(QStringLiteral("BarrelDetails")); }

// The relative luminance contrast of two colours, as the guidelines measure it.
double contrast(const QColor &a, const QColor &b)
{
    auto lum = [](const QColor &c) {
        auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

// A failed open ends the test there.
#define OPEN()                                                                                                         \
    do {                                                                                                               \
        open();                                                                                                        \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

class TestDetailsWindow : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ctrlDOpensOneWindowBesideTheForm();
    void figuresOfTheStraightTube_data();
    void figuresOfTheStraightTube();
    void followsTyping();
    void followsUnitsAndMaterial_data();
    void followsUnitsAndMaterial();
    void readsADecimalComma();
    void flutesAndTheirEnd();
    void dashWhenTheBarrelCannotBe_data();
    void dashWhenTheBarrelCannotBe();
    void lengthNote();
    void oneRefreshPerUserAction_data();
    void oneRefreshPerUserAction();
    void formUnchangedByTheWindow();
    void drawingFollowsAndSaves();
    void drawingOverAReadOnlyFile_data();
    void drawingOverAReadOnlyFile();
    void drawingReadsInADarkLook();
    void printDetails();
    void printDetailsCancelled();
    void detailsPageIsAWorkRecord_data();
    void detailsPageIsAWorkRecord();
    void closesWithTheForm();
    void closedAndOpenedAgain();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    QWidget *form() { return m_form->GetWidget(); }
    QLineEdit *figure(const char *name)
    {
        QWidget *w = detailsWindow();
        return w ? w->findChild<QLineEdit *>(name) : nullptr;
    }
    void open();
    // Chooses a menu item of the form's menu bar by its shown path, as a
    // click on it does.
    void choose(const QStringList &path);
    // Types over a box of the details window as a user does.
    static void typeInto(QLineEdit *edit, const QString &text);
    // Clicks a button of the details window where a user does.
    static void clickDetails(const char *name);
    // Print Details to the PDF file `path`, the print dialog answered by
    // `answer`.
    void printDetailsTo(const QString &path, const std::function<void(QDialog &)> &answer);
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<CalcForm> m_form;
};

void TestDetailsWindow::init()
{
    // Settings of the test's own, new for each test: a material or units
    // chosen by one test are not the next one's.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void TestDetailsWindow::cleanup() { m_form.reset(); }

void TestDetailsWindow::open()
{
    QLineEdit *start = box("textCylLength");
    form()->activateWindow();
    // The keys belong to the form's window while it is the active one.
    QVERIFY(QTest::qWaitForWindowActive(form()));
    start->setFocus();
    QTest::keyClick(start, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(detailsWindow() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(detailsWindow()));
}

void TestDetailsWindow::typeInto(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void TestDetailsWindow::clickDetails(const char *name)
{
    QWidget *details = detailsWindow();
    QAbstractButton *button = details ? details->findChild<QAbstractButton *>(name) : nullptr;
    QVERIFY2(button, name);
    clickOn(button);
}

void TestDetailsWindow::ctrlDOpensOneWindowBesideTheForm()
{
    QVERIFY(detailsWindow() == nullptr);
    OPEN();
    QWidget *details = detailsWindow();
    QCOMPARE(details->windowTitle(), QStringLiteral("Barrel Details"));
    // Beside the form where the screen has room for both, and on the
    // screen in any case.
    const QRect area = form()->screen()->availableGeometry(), mine = details->frameGeometry(),
                its = form()->frameGeometry();
    const bool room = std::max(area.right() - its.right(), its.left() - area.left()) >= mine.width() + 8;
    if (room)
        QVERIFY(!mine.intersects(its));
    QVERIFY(mine.left() >= area.left() && mine.right() <= area.right());
    QCOMPARE(mine.top(), its.top());
    // Again from the form: the same window, not a second one.
    form()->activateWindow();
    QTest::keyClick(box("textBoreSize"), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(openDetailsWindows(), 1);
    // Each figure is read only and named for a screen reader.
    const std::pair<const char *, const char *> names[] = {
        {"firstFrequencyText", "First Natural Frequency"}, {"secondFrequencyText", "Second Natural Frequency"},
        {"tipDeflectionText", "Muzzle Deflection Under 1 lb"}, {"sagText", "Self-Weight Sag"},
        {"balancePointText", "Balance Point"}};
    for (const auto &[name, accessible] : names) {
        QLineEdit *f = figure(name);
        QVERIFY2(f, name);
        QVERIFY(f->isReadOnly());
        QCOMPARE(f->accessibleName(), QString::fromUtf8(accessible));
    }
    QCOMPARE(figure("fluteEndText")->text(), QStringLiteral("1.50"));
    QCOMPARE(figure("fluteEndText")->accessibleName(), QStringLiteral("Flutes End From Muzzle"));
    QVERIFY(!figure("fluteEndText")->isReadOnly());
}

// Group 4 is the plain tube: 27 in at 1.250 in, bore 0.308, steel. Closed
// forms (A = 1.15267861894 in^2, I = 0.119400502912 in^4): f1 = 3.5160 /
// (2 pi L^2) sqrt(EIg / (rho A)) = 49.760 Hz, f2 with 22.0345 = 311.841 Hz,
// L^3 / 3EI = 0.0018948 in, rho A L^4 / 8EI = 0.0061035 in; the balance of
// the tube with its 1 in tenon of 1.00 in, from the volumes' moments,
// 13.687 in.
void TestDetailsWindow::figuresOfTheStraightTube_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first frequency") << "firstFrequencyText" << "49.8 Hz";
    QTest::newRow("second frequency") << "secondFrequencyText" << "311.8 Hz";
    QTest::newRow("tip deflection") << "tipDeflectionText" << "0.001895 in";
    QTest::newRow("sag") << "sagText" << "0.006103 in";
    QTest::newRow("balance point") << "balancePointText" << "13.69 in";
}

void TestDetailsWindow::figuresOfTheStraightTube()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    OPEN();
    click("straightTaperOption");
    QTRY_COMPARE(figure(name.toLatin1())->text(), expected);
}

void TestDetailsWindow::followsTyping()
{
    OPEN();
    click("straightTaperOption");
    QTRY_COMPARE(figure("tipDeflectionText")->text(), QStringLiteral("0.001895 in"));
    // A 1.000 in tube: A = 0.710892152 in^2, I = 0.048645639 in^4, so
    // L^3 / 3EI = 0.004651 in and f1 = 40.44 Hz by the closed forms.
    type("textCylDiameter", "1.000");
    QTRY_COMPARE(figure("tipDeflectionText")->text(), QStringLiteral("0.004651 in"));
    QCOMPARE(figure("firstFrequencyText")->text(), QStringLiteral("40.4 Hz"));
}

void TestDetailsWindow::printDetailsTo(const QString &path, const std::function<void(QDialog &)> &answer)
{
    QPrinter *printer = m_form->printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    PrintDialogAnswer answered(answer);
    clickDetails("printDetails");
    QVERIFY2(answered.answered() && answered.fault().isEmpty(), qPrintable(answered.fault()));
}

void TestDetailsWindow::choose(const QStringList &path)
{
    QString missing;
    QAction *found = menuItem(form(), path, &missing);
    QVERIFY2(found, qPrintable(missing));
    found->trigger();
}

// The figures take what the form's boxes mean: millimetres when the user
// chose them (the box texts "685.80" are not inches), the material in force
// and a decimal comma when it is turned on. Group 4's tube as above, its
// figures times 25.4 in millimetres; titanium (0.160 lb/in^3, 16.5e6 psi)
// scales f by sqrt(E / rho) and the deflection by 1 / E: 49.30 Hz,
// 0.003330 in, and the sag by rho / E: 0.006219 in. The balance point,
// 13.68721 in from the volumes' moments, is 347.655 mm.
void TestDetailsWindow::followsUnitsAndMaterial_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("unit");
    const QStringList metric{"Barrel", "Units", "Millimetres and kilograms"};
    const QStringList inches{"Barrel", "Units", "Inches and pounds"};
    const QStringList millimetreFigures{"49.8 Hz", "311.8 Hz", "0.04813 mm", "0.1550 mm", "347.7 mm", "38.10"};
    QTest::newRow("mm chosen before opening") << metric << QStringList() << millimetreFigures << "mm";
    QTest::newRow("mm chosen while open") << QStringList() << metric << millimetreFigures << "mm";
    QTest::newRow("mm and back")
        << metric << inches << QStringList{"49.8 Hz", "311.8 Hz", "0.001895 in", "0.006103 in", "13.69 in", "1.50"} << "in";
    QTest::newRow("titanium") << QStringList() << QStringList{"Barrel", "Material", "Ti-6Al-4V titanium (0.16 lb/in\u00b3, E 16.5 \u00d7 10\u2076 psi)"}
                              << QStringList{"49.3 Hz", "308.9 Hz", "0.003330 in", "0.006219 in", "13.69 in", "1.50"} << "in";
}

void TestDetailsWindow::followsUnitsAndMaterial()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, expected);
    QFETCH(QString, unit);
    click("straightTaperOption");
    if (!before.isEmpty())
        choose(before);
    OPEN();
    if (!after.isEmpty())
        choose(after);
    const auto shown = [this] {
        QStringList texts;
        for (const char *name : {"firstFrequencyText", "secondFrequencyText", "tipDeflectionText", "sagText",
                                 "balancePointText", "fluteEndText"})
            texts << figure(name)->text();
        return texts;
    };
    QTRY_COMPARE(shown(), expected);
    auto *label = detailsWindow()->findChild<QLabel *>("fluteEndLabel");
    QCOMPARE(label->text(), QStringLiteral("Flutes End From Muzzle (%1)").arg(unit));
}

// "1,000" read with the decimal comma is the 1.000 in tube of followsTyping.
void TestDetailsWindow::readsADecimalComma()
{
    click("straightTaperOption");
    choose({"Barrel", "Units", "Read ',' as decimal point"});
    OPEN();
    type("textCylDiameter", "1,000");
    QTRY_COMPARE(figure("tipDeflectionText")->text(), QStringLiteral("0.004651 in"));
    typeInto(figure("fluteEndText"), "6,00");
    click("FlutingOnCheckBox");
    const QString atSix = figure("tipDeflectionText")->text();
    typeInto(figure("fluteEndText"), "6.00");
    QTRY_VERIFY(figure("tipDeflectionText")->text() != atSix);
}

void TestDetailsWindow::flutesAndTheirEnd()
{
    OPEN();
    const QString plain = figure("tipDeflectionText")->text();
    click("FlutingOnCheckBox");
    QTRY_VERIFY(figure("tipDeflectionText")->text() != plain);
    const QString fluted = figure("tipDeflectionText")->text();
    // Flutes make the barrel bend more.
    QVERIFY2(fluted.split(' ').first().toDouble() > plain.split(' ').first().toDouble(),
             qPrintable(fluted + " against " + plain));
    // Flutes that end further from the muzzle give other figures.
    typeInto(figure("fluteEndText"), "6.00");
    QTRY_VERIFY(figure("tipDeflectionText")->text() != fluted);
    click("FlutingOnCheckBox");
    QTRY_COMPARE(figure("tipDeflectionText")->text(), plain);
}

void TestDetailsWindow::dashWhenTheBarrelCannotBe_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bore as wide as the barrel") << "textBoreSize" << "1.20" << false << "bore";
    QTest::newRow("no cylinder") << "textCylLength" << "" << false << "cylinder length";
    QTest::newRow("flute deeper than the wall") << "textFluteDepth" << ".3" << true << "wall";
    QTest::newRow("half a flute") << "textNumFlutes" << "2.5" << true << "whole number";
}

void TestDetailsWindow::dashWhenTheBarrelCannotBe()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(bool, fluted);
    QFETCH(QString, reason);
    OPEN();
    if (fluted)
        click("FlutingOnCheckBox");
    type(boxName, text);
    for (const char *name : {"firstFrequencyText", "secondFrequencyText", "tipDeflectionText", "sagText",
                             "balancePointText"}) {
        QTRY_COMPARE(figure(name)->text(), QString(dash));
        QVERIFY2(figure(name)->toolTip().contains(reason), qPrintable(figure(name)->toolTip()));
    }
    // Put right again, the figures come back.
    type(boxName, boxName == "textBoreSize"    ? ".308"
                                    : boxName == "textCylLength" ? "5.0"
                                    : boxName == "textNumFlutes" ? "6"
                                                                 : ".125");
    QTRY_VERIFY(figure("firstFrequencyText")->text().endsWith(" Hz"));
}

void TestDetailsWindow::lengthNote()
{
    OPEN();
    auto *note = detailsWindow()->findChild<QLabel *>("lengthNote");
    QVERIFY(note);
    // The form opens with 27.0 against 5.0 + 19.0.
    QVERIFY2(note->text().contains("differs"), qPrintable(note->text()));
    QVERIFY(note->text().contains("24.00"));
    click("maxHeavyVarmitTaperOption");
    QTRY_COMPARE(note->text(), QString());
}

void TestDetailsWindow::oneRefreshPerUserAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a key in Cylinder Length (the lengths follow it)") << "key";
    QTest::newRow("a barrel group (five boxes written)") << "group";
    QTest::newRow("Flute on") << "flute";
    QTest::newRow("a paste into Flute Length") << "paste";
}

void TestDetailsWindow::oneRefreshPerUserAction()
{
    QFETCH(QString, action);
    OPEN();
    // Each refresh writes every figure once.
    EventSpy writes(m_form->Details()->firstFrequencyText.ChangeEvent);
    if (action == "key") {
        box("textCylLength")->setFocus();
        QTest::keyClick(box("textCylLength"), Qt::Key_End);
        QTest::keyClick(box("textCylLength"), Qt::Key_5);
    } else if (action == "group") {
        click("hunterTaperOption");
    } else if (action == "flute") {
        click("FlutingOnCheckBox");
    } else {
        box("textFluteLength")->selectAll();
        box("textFluteLength")->insert("30");
    }
    QTRY_COMPARE(writes.count(), 1);
    // Nothing is left to come: no second refresh was asked for.
    QVERIFY(!m_form->Details()->RefreshPending());
    QCOMPARE(writes.count(), 1);
}

// The same actions on a form with the window open and one without leave
// the same boxes and the same rows.
void TestDetailsWindow::formUnchangedByTheWindow()
{
    auto act = [](CalcForm &f) {
        QWidget *w = f.GetWidget();
        auto *cyl = w->findChild<QLineEdit *>("textCylLength");
        cyl->setFocus();
        QTest::keyClick(cyl, Qt::Key_End);
        QTest::keyClick(cyl, Qt::Key_Backspace);
        QTest::keyClicks(cyl, "7");
        auto *flute = w->findChild<QLineEdit *>("textFluteLength");
        flute->selectAll();
        QTest::keyClicks(flute, "40");
        for (const char *name : {"ComputeBarrelWeight", "hunterTaperOption", "FlutingOnCheckBox"})
            QVERIFY(::click(f, name));
    };
    auto state = [](CalcForm &f) {
        QStringList s;
        for (QLineEdit *e : f.GetWidget()->findChildren<QLineEdit *>())
            if (e->window() == f.GetWidget())
                s << e->objectName() + "=" + e->text();
        for (int i = 0; i < f.BarrelList->GetCount(); ++i)
            s << QString::fromStdString(f.BarrelList->GetString(i).str());
        return s;
    };
    OPEN();
    act(*m_form);
    const QStringList withWindow = state(*m_form);
    m_form.reset();
    init();
    act(*m_form);
    QCOMPARE(state(*m_form), withWindow);
    QVERIFY(withWindow.size() > 12);
}

void TestDetailsWindow::drawingFollowsAndSaves()
{
    OPEN();
    QWidget *drawing = detailsWindow()->findChild<QWidget *>("barrelDrawing");
    QVERIFY(drawing);
    const QImage before = drawing->grab().toImage();
    click("nonstandardTaperOption");
    QTRY_VERIFY(drawing->grab().toImage() != before);

    QTemporaryDir dir;
    const QString name = dir.filePath("barrel.png");
    QVERIFY(m_form->Details()->SaveDrawingTo(name.toStdString()));
    QImage saved(name);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), drawing->size() * 2);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"barrel.png"});
}

void TestDetailsWindow::drawingOverAReadOnlyFile_data()
{
    QTest::addColumn<bool>("yes"); // the answer to "... is read-only. Replace it anyway?"
    QTest::newRow("answered No: the file stays, nothing more is said") << false;
    QTest::newRow("answered Yes: the drawing replaces it, nothing more is said") << true;
}

// Save Drawing As over a PNG nobody may write asks first; a No is the
// user's choice, not a failure, so it is answered with no message, as at
// Save Table As, and the file stays as it was.
void TestDetailsWindow::drawingOverAReadOnlyFile()
{
    QFETCH(bool, yes);
    OPEN();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ro.png");
    const QByteArray earlier = "an earlier file, not the program's own\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    bool named = false;
    QStringList told;
    ModalAnswers answers([&](QWidget *modal) {
        if (!named && qobject_cast<QFileDialog *>(modal)) {
            // Named from a call of its own: the dialog's "already exists"
            // runs inside it, and this timer does not fire again until it
            // returns.
            QTimer::singleShot(0, modal, [&, modal] { chooseFile(modal, path); });
            return named = true;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->isVisible())
            return false;
        // The file dialog's own "already exists" is answered Yes, as the
        // user who chose that name does.
        if (box->parentWidget() && qobject_cast<QFileDialog *>(box->parentWidget()->window())) {
            box->button(QMessageBox::Yes)->click();
            return true;
        }
        told << box->text();
        if (box->objectName() == QLatin1String("question"))
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        else
            box->accept();
        return true;
    });
    QWidget *save = detailsWindow()->findChild<QWidget *>("saveDrawing");
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY2(answers.fault().isEmpty(), qPrintable(answers.fault()));
    QVERIFY(named);
    QCOMPARE(told, QStringList{QStringLiteral("\"%1\" is read-only. Replace it anyway?").arg(QDir::toNativeSeparators(path))});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    if (yes)
        QVERIFY(!QImage::fromData(now, "PNG").isNull());
    else
        QCOMPARE(now, earlier);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ro.png"});
}

// The inks come from the look's own colours: on a dark background the
// barrel's outline is light, and it reads.
void TestDetailsWindow::drawingReadsInADarkLook()
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark);
    OPEN();
    QWidget *drawing = detailsWindow()->findChild<QWidget *>("barrelDrawing");
    const QImage image = drawing->grab().toImage();
    QApplication::setPalette(saved);
    const QColor back = image.pixelColor(1, 1);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), back));
    QVERIFY2(contrast(back, QColor(30, 30, 30)) < 1.1, "the background is the look's");
    QVERIFY2(best >= 7.0, qPrintable(QString::number(best)));
}

// Print Details goes the way of Print Page: the form's print dialog, here
// printing to a PDF file, which pdftotext reads back.
void TestDetailsWindow::printDetails()
{
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog and reads a PDF back, neither of which a Windows test can");
#endif
    OPEN();
    const QString plain = figure("firstFrequencyText")->text();
    click("FlutingOnCheckBox");
    QTRY_VERIFY(figure("firstFrequencyText")->text() != plain);
    QTemporaryDir dir;
    const QString path = dir.filePath("details.pdf");
    const QString frequency = figure("firstFrequencyText")->text();
    printDetailsTo(path, acceptDialog);
    QVERIFY(QFile::exists(path));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const QString &expected : {QStringLiteral("Quellmark"), QStringLiteral("Date:"), QStringLiteral("Barrel Details"),
                                    QStringLiteral("Bore Size: .308"), QStringLiteral("Flute on: checked"),
                                    QStringLiteral("Material: steel"), "First Natural Frequency: " + frequency,
                                    QStringLiteral("Clamp"), QStringLiteral("Balance")})
        QVERIFY2(page.contains(expected), qPrintable(expected + " not in: " + page));
    QVERIFY(page.count("Hz") == 2);
}

void TestDetailsWindow::detailsPageIsAWorkRecord_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("drawing");
    // The template: 5.18 lb, its six flutes 0.66 lb (not cut: Flute on is
    // off); a 1.0 in tenon, 5.0 in of cylinder and 19.0 in of taper, 24 in
    // over the beam; 1.20 in across the cylinder, .825 in at the muzzle.
    QTest::newRow("inches")
        << false
        << QStringList{"Barrel Length: 27.0 in", "Bore Size: .308 in", "Number of Flutes: 6",
                       "Flutes End From Muzzle: 1.50 in", "Barrel Weight: 5.18 lbs.",
                       "Flute Weight: 0.66 lbs. (Flute on is not checked: not taken off)"}
        << QStringList{"1.00 in", "4.00 in", "19.00 in", "24.00 in", "Dia 1.200 in", "Dia 0.825 in",
                       "First mode shape (not to scale)"};
    QTest::newRow("millimetres")
        << true
        << QStringList{"Barrel Length: 685.80 mm", "Bore Size: 7.82 mm", "Number of Flutes: 6",
                       "Barrel Weight: 2.35 kg", "Flute Weight: 0.30 kg (Flute on is not checked: not taken off)"}
        << QStringList{"25.4 mm", "101.6 mm", "482.6 mm", "609.6 mm", "Dia 30.48 mm", "Dia 20.95 mm",
                       "First mode shape (not to scale)"};
}

// The details page read back off the paper: below a top margin as the
// table's page has, every box with its unit, the barrel's weight and its
// flutes', and the drawing with its main dimensions and the mode shape named.
void TestDetailsWindow::detailsPageIsAWorkRecord()
{
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog and reads a PDF back, neither of which a Windows test can");
#endif
    QFETCH(bool, metric);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, drawing);
    if (metric)
        choose({"Barrel", "Units", "Millimetres and kilograms"});
    OPEN();
    QTemporaryDir dir;
    const QString path = dir.filePath("details.pdf");
    // For a look at the page itself: BWC_KEEP_PDF=1 keeps the file.
    if (qEnvironmentVariableIsSet("BWC_KEEP_PDF")) {
        dir.setAutoRemove(false);
        qInfo("printed page: %s", qPrintable(path));
    }
    printDetailsTo(path, acceptDialog);
    const QList<PdfPage> pages = readPdf(path);
    QCOMPARE(pages.size(), 1);
    const QStringList printed = lineTexts(pages[0]);
    const QString all = printed.join('\n');
    for (const QString &line : lines)
        QVERIFY2(printed.contains(line), qPrintable(line + " not a line of:\n" + all));
    for (const QString &figure : drawing)
        QVERIFY2(all.contains(figure), qPrintable(figure + " not on:\n" + all));
    // No length without its unit: every box line of a length ends in one.
    for (const QString &line : printed)
        if (line.contains("Length:") || line.contains("Diameter:") || line.contains("Width:") || line.contains("Depth:"))
            QVERIFY2(line.endsWith(metric ? " mm" : " in"), qPrintable(line));
    // The title two lines below the printable area's top, as on the table's
    // page: at least two of its own heights down.
    const QList<PdfLine> placed = linesOf(pages[0]);
    const Word &company = placed.first().words.first();
    QCOMPARE(company.text, QStringLiteral("Quellmark"));
    const double top = m_form->printDialog->Printer()->pageRect(QPrinter::Point).top();
    QVERIFY2(company.yMin - top >= 1.5 * (company.yMax - company.yMin),
             qPrintable(QString("title at %1 pt, the printable area from %2").arg(company.yMin).arg(top)));
}

void TestDetailsWindow::printDetailsCancelled()
{
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog and reads a PDF back, neither of which a Windows test can");
#endif
    OPEN();
    QTemporaryDir dir;
    const QString path = dir.filePath("details.pdf");
    printDetailsTo(path, rejectDialog);
    QVERIFY(!QFile::exists(path));
}

void TestDetailsWindow::closesWithTheForm()
{
    OPEN();
    QPointer<QWidget> details = detailsWindow();
    m_form->Destroy();
    QVERIFY(details.isNull() || !details->isVisible());
    QCoreApplication::processEvents();
    m_form.reset();
}

// Closed by its close box, the window is gone; the form types on as before
// and Ctrl+D brings a fresh one with the figures of the boxes as they are.
void TestDetailsWindow::closedAndOpenedAgain()
{
    OPEN();
    QPointer<QWidget> first = detailsWindow();
    first->close();
    QTRY_VERIFY(first.isNull());
    QVERIFY(m_form->Details() == nullptr);
    click("straightTaperOption");
    type("textCylDiameter", "1.000");
    OPEN();
    QCOMPARE(openDetailsWindows(), 1);
    // The 1.000 in tube of followsTyping: L^3 / 3EI = 0.004651 in.
    QTRY_COMPARE(figure("tipDeflectionText")->text(), QStringLiteral("0.004651 in"));
}

QTEST_MAIN(TestDetailsWindow)
#include "tst_detailswindow.moc"
