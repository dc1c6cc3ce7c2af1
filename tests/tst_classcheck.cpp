// The Class Check window as a user meets it: Barrel > Class Check... opens it
// beside the form; its verdict, weight left, blank, chamber and heat follow
// what is typed in the form and in the window, in the units in force; what
// the user typed into it and the rules the shop added are kept; Copy and
// Print give its figures.
//
// The form's barrel as it opens: a 1.0 in tenon 1 in long, 1.2 in for 5 in,
// a taper to 0.825 in at 24 in, a .308 bore, the shop's steel. Its volume,
// from the frustums, is 18.99398 in^3: 5.2423 lb. Against Heavy Varmint
// (1.250 in to 5 in, then a straight taper to 0.900 at 29 in) its margin is
// least at the breech, 0.050 in.
#include "CalcForm.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "ModalAnswers.h"
#include "ShownWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QWidget *checkWindow() { return shownWindow(QStringLiteral("ClassCheck")); }

// Fills the fields of the program's fields dialog and presses OK.
bool fillFields(QWidget *modal, const std::vector<std::pair<const char *, QString>> &fields)
{
    auto *dialog = qobject_cast<QDialog *>(modal);
    if (!dialog || dialog->objectName() != QLatin1String("fieldsDialog"))
        return false;
    for (const auto &[name, text] : fields) {
        auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(name));
        if (!edit)
            return false;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK") && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    return false;
}

} // namespace

class TestClassCheck : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_form.reset(); }
    void opensOneWindowBesideTheForm();
    void verdictFollowsTheBoxes_data();
    void verdictFollowsTheBoxes();
    void weightLeftForTheRestOfTheRifle();
    void followsTheUnits();
    void readsADecimalComma();
    void blankAndChips();
    void chamberWall();
    void heatAndAMaterialWithout();
    void keptBetweenRuns();
    void aRuleOfTheShopsOwn();
    void copyGivesTheFigures();
    void printsAPageOfItsOwn();
    void dashWhenTheBarrelCannotBe();
    void aContourInPlaceOfTheBoxes();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    QWidget *form() const { return m_form->GetWidget(); }
    QLineEdit *figure(const char *name) const
    {
        QWidget *w = checkWindow();
        return w ? w->findChild<QLineEdit *>(name) : nullptr;
    }
    QString shown(const char *name) const
    {
        const QLineEdit *edit = figure(name);
        return edit ? edit->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
    QComboBox *rules() const { return checkWindow() ? checkWindow()->findChild<QComboBox *>("classRuleChoice") : nullptr; }
    void choose(const QStringList &path)
    {
        QString missing;
        QAction *found = menuItem(form(), path, &missing);
        QVERIFY2(found, qPrintable(missing));
        found->trigger();
    }
    // Barrel > Class Check...: true once the window is on the screen.
    [[nodiscard]] bool open()
    {
        QAction *item = menuItem(form(), {"Barrel", "Class Check\u2026"});
        if (!item)
            return false;
        item->trigger();
        return QTest::qWaitFor([] { return checkWindow() != nullptr; }) &&
               QTest::qWaitForWindowExposed(checkWindow());
    }
    // Types over a box of the window as a user does.
    void typeIn(const char *name, const QString &text)
    {
        QLineEdit *edit = figure(name);
        QVERIFY2(edit, name);
        typeOver(edit, text);
    }
    // Picks the class at `index` of the drop-down by the keys.
    void pickRule(int index)
    {
        QComboBox *choice = rules();
        QVERIFY(choice);
        choice->setFocus();
        while (choice->currentIndex() < index) {
            const int was = choice->currentIndex();
            QTest::keyClick(choice, Qt::Key_Down);
            QVERIFY(choice->currentIndex() > was);
        }
    }
    // A form of its own on the screen, the settings as the last one left them.
    [[nodiscard]] bool start()
    {
        m_form.reset();
        m_form = std::make_unique<CalcForm>();
        return m_form->Create(nullptr) && QTest::qWaitForWindowExposed(form());
    }
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<CalcForm> m_form;
};

void TestClassCheck::init()
{
    // Settings of the test's own, new for each test.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    QVERIFY(start());
}

void TestClassCheck::opensOneWindowBesideTheForm()
{
    QVERIFY(open());
    QWidget *check = checkWindow();
    QCOMPARE(check->windowTitle(), QStringLiteral("Class Check"));
    QVERIFY(!check->frameGeometry().intersects(form()->frameGeometry()) ||
            form()->screen()->availableGeometry().width() < check->width() + form()->width() + 8);
    // Again: the same window, not a second one.
    choose({"Barrel", "Class Check\u2026"});
    QCOMPARE(shownWindows(QStringLiteral("ClassCheck")), 1);
    QComboBox *choice = rules();
    QVERIFY(choice);
    QCOMPARE(choice->itemText(0), QStringLiteral("Heavy Varmint (NBRSA, WBSF)"));
    QCOMPARE(choice->count(), 8);
    QCOMPARE(choice->accessibleName(), QStringLiteral("Class"));
    // Each figure is read only and called what its label says.
    const std::pair<const char *, const char *> names[] = {{"classVerdictText", "Verdict"},
                                                           {"classWeightLeftText", "Weight Left"},
                                                           {"classBlankText", "Blank and Chips"},
                                                           {"classChamberText", "Chamber Wall (estimate)"},
                                                           {"classHeatText", "Heat Capacity"}};
    for (const auto &[name, accessible] : names) {
        QLineEdit *f = figure(name);
        QVERIFY2(f, name);
        QVERIFY(f->isReadOnly());
        QCOMPARE(f->accessibleName(), QString::fromUtf8(accessible));
        auto *label = check->findChild<QLabel *>(QString::fromLatin1(name).replace("Text", "Label"));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), QString::fromUtf8(accessible));
    }
    QCOMPARE(figure("classActionText")->accessibleName(), QStringLiteral("Action"));
    QCOMPARE(check->findChild<QLabel *>("classActionLabel")->text(), QStringLiteral("Action (lb)"));
    QCOMPARE(check->findChild<QLabel *>("classSubjectNote")->text(),
             QStringLiteral("Checking the barrel of the form's boxes."));
}

// The verdict follows what is typed in the form: the margin at the breech
// is 1.250 less the cylinder diameter; a straight barrel is least at the
// muzzle, 0.900 - (0.350 / 24)(x - 29) less its diameter.
void TestClassCheck::verdictFollowsTheBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("as it opens") << "" << ""
                                 << "Pass: worst station 0.00 in from the breech face, margin 0.050 in";
    QTest::newRow("a cylinder over 1.250") << "textCylDiameter" << "1.300"
                                           << "Fail: worst station 0.00 in from the breech face, margin -0.050 in";
    QTest::newRow("a fatter muzzle, least there")
        << "textMuzDiameter" << "1.000" << "Fail: worst station 24.00 in from the breech face, margin -0.027 in";
}

void TestClassCheck::verdictFollowsTheBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, verdict);
    QVERIFY(open());
    if (!box.isEmpty())
        type(box, text);
    QTRY_COMPARE(shown("classVerdictText"), verdict);
}

// Heavy Varmint's 13.5 lb less the barrel's 5.2423 lb, and less what is
// entered for action and stock; F-TR's 8.25 kg is 18.1881 lb.
void TestClassCheck::weightLeftForTheRestOfTheRifle()
{
    QVERIFY(open());
    QTRY_COMPARE(shown("classWeightLeftText"),
                 QStringLiteral("8.26 lbs. left of the 13.50 lbs. limit with the barrel's 5.24 lbs."));
    typeIn("classActionText", "3");
    typeIn("classStockText", "4");
    QTRY_COMPARE(shown("classWeightLeftText"),
                 QStringLiteral("1.26 lbs. left of the 13.50 lbs. limit with the barrel's 5.24 lbs. and the 7.00 "
                                "lbs. entered"));
    typeIn("classScopeText", "1.5");
    QTRY_COMPARE(shown("classWeightLeftText"),
                 QStringLiteral("0.24 lbs. over the 13.50 lbs. limit with the barrel's 5.24 lbs. and the 8.50 lbs. "
                                "entered"));
    QVERIFY(shown("classVerdictText").startsWith("Fail: worst station 0.00 in from the breech face, margin 0.050 in; "
                                                 "the rifle is 0.24 lbs. over the limit"));
    typeIn("classScopeText", "");
    pickRule(4);
    QCOMPARE(rules()->currentText(), QStringLiteral("F-TR (with bipod)"));
    QTRY_COMPARE(shown("classWeightLeftText"),
                 QStringLiteral("5.95 lbs. left of the 18.19 lbs. limit with the barrel's 5.24 lbs. and the 7.00 "
                                "lbs. entered"));
    QCOMPARE(shown("classVerdictText"), QStringLiteral("Pass: no diameter limit in this class"));
}

void TestClassCheck::followsTheUnits()
{
    QVERIFY(open());
    typeIn("classActionText", "3");
    QTRY_VERIFY(!checkWindow() || !m_form->ClassCheck()->RefreshPending());
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    // 0.050 in is 1.27 mm; 13.5 lb is 6.12 kg, 5.2423 lb 2.38 kg, 3 lb 1.361 kg.
    QTRY_COMPARE(shown("classVerdictText"),
                 QStringLiteral("Pass: worst station 0.0 mm from the breech face, margin 1.27 mm"));
    QCOMPARE(shown("classActionText"), QStringLiteral("1.361"));
    QCOMPARE(checkWindow()->findChild<QLabel *>("classActionLabel")->text(), QStringLiteral("Action (kg)"));
    QCOMPARE(shown("classBlankLengthText"), QStringLiteral("762.00"));
    QCOMPARE(shown("classWeightLeftText"),
             QStringLiteral("2.38 kg left of the 6.12 kg limit with the barrel's 2.38 kg and the 1.36 kg entered"));
    // Back in inches, a box not edited since comes back to its text.
    choose({"Barrel", "Units", "Inches and pounds"});
    QTRY_COMPARE(shown("classActionText"), QStringLiteral("3"));
    QCOMPARE(shown("classBlankLengthText"), QStringLiteral("30.0"));
}

// With the decimal comma chosen, "3,5" in the window is 3.5 lb.
void TestClassCheck::readsADecimalComma()
{
    QVERIFY(open());
    choose({"Barrel", "Units", "Read ',' as decimal point"});
    typeIn("classActionText", "3,5");
    QTRY_COMPARE(shown("classWeightLeftText"),
                 QStringLiteral("4.76 lbs. left of the 13.50 lbs. limit with the barrel's 5.24 lbs. and the 3.50 "
                                "lbs. entered"));
}

// A 1.250 in blank 30 in long, bored .308: 34.82 in^3 of it, 4.30 lb, turns
// to chips.
void TestClassCheck::blankAndChips()
{
    QVERIFY(open());
    QTRY_COMPARE(shown("classBlankText"), QStringLiteral("Fits with the 1.00 in facing; chips 4.30 lbs."));
    typeIn("classBlankLengthText", "24.5");
    QTRY_COMPARE(shown("classBlankText"), QStringLiteral("Does not fit: 0.50 in too short with the 1.00 in facing"));
    typeIn("classBlankDiameterText", "1.125");
    QTRY_COMPARE(shown("classBlankText"),
                 QStringLiteral("Does not fit: 0.50 in too short with the 1.00 in facing; 0.075 in too thin"));
}

// Lame at 62,000 psi in a 0.470 in chamber: 97,158 psi in the 1.000 in
// tenon, 82,417 psi in a 1.250 in one; the least OD for 90,000 psi is 1.095 in.
void TestClassCheck::chamberWall()
{
    QVERIFY(open());
    QTRY_COMPARE(shown("classChamberText"),
                 QStringLiteral("97,158 psi at the chamber in the 1.000 in shank; least OD 1.095 in for 90,000 psi"));
    type("textThreadDiameter", "1.250");
    QTRY_COMPARE(shown("classChamberText"),
                 QStringLiteral("82,417 psi at the chamber in the 1.250 in shank; least OD 1.095 in for 90,000 psi"));
    QVERIFY(figure("classChamberText")->toolTip().startsWith("An estimate"));
    typeIn("classAllowableText", "60000");
    QTRY_COMPARE(shown("classChamberText"),
                 QStringLiteral("82,417 psi at the chamber in the 1.250 in shank; no wall holds it at 60,000 psi"));
}

// C = m c: 5.2423 lb of steel at 490 J/(kg K) holds 1,165 J/C; a material
// of the user's own has no specific heat and shows no figure.
void TestClassCheck::heatAndAMaterialWithout()
{
    QVERIFY(open());
    QTRY_COMPARE(shown("classHeatText"), QStringLiteral("1,165 J/\u00b0C"));
    ModalAnswers answers([](QWidget *modal) {
        return fillFields(modal, {{"materialName", "Carbon wrap"},
                                  {"materialDensity", "0.065"},
                                  {"materialModulus", "12"}});
    });
    choose({"Barrel", "Material", "Custom\u2026"});
    QTRY_COMPARE(shown("classHeatText"), QStringLiteral("\u2014"));
    QCOMPARE(figure("classHeatText")->toolTip(), QStringLiteral("The material has no specific heat."));
    // The weight it weighs is its own: 5.2423 lb at 0.276 is 1.2346 lb at 0.065.
    QVERIFY2(shown("classWeightLeftText").contains("the barrel's 1.23 lbs."), qPrintable(shown("classWeightLeftText")));
}

void TestClassCheck::keptBetweenRuns()
{
    QVERIFY(open());
    typeIn("classActionText", "3.25");
    typeIn("classBlankLengthText", "32");
    pickRule(3);
    QCOMPARE(rules()->currentText(), QStringLiteral("Hunter (IBS)"));
    checkWindow()->close();
    QTRY_VERIFY(!checkWindow());
    QVERIFY(open());
    QCOMPARE(shown("classActionText"), QStringLiteral("3.25"));
    QCOMPARE(shown("classBlankLengthText"), QStringLiteral("32"));
    QCOMPARE(rules()->currentText(), QStringLiteral("Hunter (IBS)"));
    // And after the program has closed, the window open.
    QVERIFY(start());
    QVERIFY(open());
    QCOMPARE(shown("classActionText"), QStringLiteral("3.25"));
    QCOMPARE(rules()->currentText(), QStringLiteral("Hunter (IBS)"));
}

// A rule the shop adds: an envelope of its own and a weight limit, chosen at
// once and kept; 1.30 in to 10 in, then to 1.10 at 20 in, against the 1.2 in
// cylinder and its taper to 0.825 at 24 in, least at the breech: 0.100 in.
void TestClassCheck::aRuleOfTheShopsOwn()
{
    QVERIFY(open());
    ModalAnswers answers([](QWidget *modal) {
        return fillFields(modal, {{"ruleName", "Club Sporter"},
                                  {"ruleEnvelope", "0 1.3, 10 1.3, 20 1.1"},
                                  {"ruleWeight", "9"}});
    });
    QAbstractButton *add = checkWindow()->findChild<QAbstractButton *>("classAddRuleButton");
    QVERIFY(add);
    clickOn(add);
    QTRY_COMPARE(rules()->currentText(), QStringLiteral("Club Sporter"));
    QTRY_COMPARE(shown("classVerdictText"),
                 QStringLiteral("Pass: worst station 0.00 in from the breech face, margin 0.100 in"));
    QCOMPARE(shown("classWeightLeftText"), QStringLiteral("3.76 lbs. left of the 9.00 lbs. limit with the barrel's 5.24 lbs."));
    QVERIFY(start());
    QVERIFY(open());
    QCOMPARE(rules()->count(), 9);
    QCOMPARE(rules()->currentText(), QStringLiteral("Club Sporter"));
}

void TestClassCheck::copyGivesTheFigures()
{
    QVERIFY(open());
    QApplication::clipboard()->clear();
    QAbstractButton *copy = checkWindow()->findChild<QAbstractButton *>("classCopyButton");
    QVERIFY(copy);
    clickOn(copy);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    for (const QString &expected :
         {QStringLiteral("Class: Heavy Varmint (NBRSA, WBSF)"),
          QStringLiteral("Verdict: Pass: worst station 0.00 in from the breech face, margin 0.050 in"),
          QStringLiteral("Weight Left: 8.26 lbs. left of the 13.50 lbs. limit with the barrel's 5.24 lbs."),
          QStringLiteral("Chamber Pressure (psi): 62000"), QStringLiteral("Heat Capacity: 1,165 J/\u00b0C")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + " not in: " + lines.join(" | ")));
}

void TestClassCheck::printsAPageOfItsOwn()
{
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog and reads a PDF back, neither of which a Windows test can");
#endif
    QVERIFY(open());
    QTemporaryDir dir;
    const QString path = dir.filePath("check.pdf");
    QPrinter *printer = m_form->printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    {
        PrintDialogAnswer answer(acceptDialog);
        clickOn(checkWindow()->findChild<QAbstractButton *>("classPrintButton"));
        QVERIFY2(answer.answered() && answer.fault().isEmpty(), qPrintable(answer.fault()));
    }
    QVERIFY(QFile::exists(path));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const QString &expected :
         {QStringLiteral("Quellmark"), QStringLiteral("Date:"), QStringLiteral("Class Check"),
          QStringLiteral("Class: Heavy Varmint (NBRSA, WBSF)"),
          QStringLiteral("Verdict: Pass: worst station 0.00 in from the breech face, margin 0.050 in"),
          QStringLiteral("Chamber Wall (estimate): 97,158 psi")})
        QVERIFY2(page.contains(expected), qPrintable(expected + " not in: " + page));
}

void TestClassCheck::dashWhenTheBarrelCannotBe()
{
    QVERIFY(open());
    type("textBoreSize", "2");
    QTRY_COMPARE(shown("classVerdictText"), QStringLiteral("\u2014"));
    QCOMPARE(figure("classVerdictText")->toolTip(), QStringLiteral("The bore is as wide as a section."));
    QCOMPARE(shown("classWeightLeftText"), QStringLiteral("\u2014"));
    type("textBoreSize", ".308");
    QTRY_VERIFY(shown("classVerdictText").startsWith("Pass"));
}

// A contour put in place of the boxes is what the window checks, and it says
// so: the study's barrel, 1.5 in at the breech, is 0.250 in over Heavy
// Varmint there.
void TestClassCheck::aContourInPlaceOfTheBoxes()
{
    calc::ShopContour contour;
    contour.name = "Study";
    contour.sections = {{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};
    contour.bore = 0.243;
    bool inPlace = true;
    ClassCheckWindow::Sources sources;
    sources.contour = [&]() -> const calc::ShopContour * { return inPlace ? &contour : nullptr; };
    sources.boxes = [] {
        calc::DetailsInput in;
        in.cylLength = 24;
        in.cylDiameter = 1.0;
        in.boreSize = 0.3;
        return in;
    };
    ClassCheckWindow window(sources);
    QVERIFY(window.Open(m_form.get()));
    QCOMPARE(shown("classVerdictText"),
             QStringLiteral("Fail: worst station 0.00 in from the breech face, margin -0.250 in"));
    QCOMPARE(checkWindow()->findChild<QLabel *>("classSubjectNote")->text(),
             QStringLiteral("Checking the contour \"Study\" of the Contour window."));
    // 6.6753 lb: 6.83 lb left of Heavy Varmint's 13.5 lb.
    QVERIFY2(shown("classWeightLeftText").startsWith("6.82 lbs. left"), qPrintable(shown("classWeightLeftText")));
    // Without it, the boxes' straight 1.0 in tube, least at its muzzle.
    inPlace = false;
    window.Refresh();
    QCOMPARE(shown("classVerdictText"),
             QStringLiteral("Fail: worst station 24.00 in from the breech face, margin -0.027 in"));
    QCOMPARE(checkWindow()->findChild<QLabel *>("classSubjectNote")->text(),
             QStringLiteral("Checking the barrel of the form's boxes."));
}

QTEST_MAIN(TestClassCheck)
#include "tst_classcheck.moc"
