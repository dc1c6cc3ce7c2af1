// The Contour window as a user meets it: Barrel > Contour... opens it beside
// the form, linked to the form's boxes, which it follows until a section is
// edited; the Class Check then checks the window's contour and says so; the
// library's built-in groups, the shop's own contours saved, renamed,
// duplicated and deleted, a damaged file left out with its line; To the
// Form where the boxes hold the contour; the units in force.
//
// The form's barrel as it opens: a 1.0 in tenon 1 in long, 1.2 in for 5 in,
// a taper to 0.825 in at 24 in, a .308 bore, the shop's steel: from the
// frustums, 18.99398 in^3, 5.2423 lb.
#include "CalcForm.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "ModalAnswers.h"
#include "ShownWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

QWidget *contourWindow() { return shownWindow(QStringLiteral("Contour")); }

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

class TestContourWindow : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_form.reset(); }
    void opensLinkedToTheBoxes();
    void anEditedSectionUnlinksAndTheClassCheckFollows();
    void sectionsAddedInsertedRemoved();
    void savedEditedRestartedReopened();
    void aDamagedFileLeavesTheOthers();
    void builtInGroupsFirst();
    void renamedAndDeleted();
    void toTheFormWhereTheBoxesHoldIt();
    void inTheUnitsInForce();
    void copyAndPrintGiveTheContour();
    void findsADimensionForAWeight();
    void drawsTheContour();
    void exportedAndImported();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    QWidget *form() const { return m_form->GetWidget(); }
    template <class T = QLineEdit>
    T *in(const char *name) const
    {
        QWidget *w = contourWindow();
        return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    QString shown(const char *name) const
    {
        const QLineEdit *edit = in(name);
        return edit ? edit->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
    QString note(const char *name) const
    {
        const QLabel *label = in<QLabel>(name);
        return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
    QTableWidget *sections() const { return in<QTableWidget>("contourSections"); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = sections() ? sections()->item(row, column) : nullptr;
        return item ? item->text() : QString();
    }
    void choose(const QStringList &path)
    {
        QString missing;
        QAction *found = menuItem(form(), path, &missing);
        QVERIFY2(found, qPrintable(missing));
        found->trigger();
    }
    [[nodiscard]] bool open()
    {
        QAction *item = menuItem(form(), {"Barrel", "Contour\u2026"});
        if (!item)
            return false;
        item->trigger();
        return QTest::qWaitFor([] { return contourWindow() != nullptr; }) &&
               QTest::qWaitForWindowExposed(contourWindow());
    }
    // Types over a box of the window.
    void typeIn(const char *name, const QString &text)
    {
        QLineEdit *edit = in(name);
        QVERIFY2(edit, name);
        typeOver(edit, text);
    }
    // Types into a cell of the section table as a user does: F2, the text,
    // Enter.
    void typeCell(int row, int column, const QString &text)
    {
        QTableWidget *grid = sections();
        QVERIFY(grid);
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        for (QLineEdit *edit : grid->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                editor = edit;
        QVERIFY2(editor, "no editor in the cell");
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        // The cell takes the text once the editor has closed, a moment later.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(row, column), text);
    }
    void press(const char *name)
    {
        auto *button = in<QPushButton>(name);
        QVERIFY2(button, name);
        clickOn(button);
    }
    // Picks the library's entry `index` by the keys.
    void pick(int index)
    {
        auto *choice = in<QComboBox>("contourLibraryChoice");
        QVERIFY(choice);
        choice->setFocus();
        if (choice->currentIndex() < 0)
            QTest::keyClick(choice, Qt::Key_Home);
        while (choice->currentIndex() < index) {
            const int was = choice->currentIndex();
            QTest::keyClick(choice, Qt::Key_Down);
            QVERIFY(choice->currentIndex() > was);
        }
        while (choice->currentIndex() > index) {
            const int was = choice->currentIndex();
            QTest::keyClick(choice, Qt::Key_Up);
            QVERIFY(choice->currentIndex() < was);
        }
        QCOMPARE(choice->currentIndex(), index);
    }
    int entry(const QString &text) const
    {
        auto *choice = in<QComboBox>("contourLibraryChoice");
        return choice ? choice->findText(text) : -1;
    }
    // The study's barrel: 1.5 in for 4 in, a taper to 0.8 in at 20 in, 0.8
    // in straight to 22 in, a .243 bore, typed over the form's two sections.
    void typeStudy()
    {
        typeCell(0, 0, "4");
        typeCell(0, 1, "1.5");
        typeCell(1, 0, "16");
        typeCell(1, 1, "1.5");
        typeCell(1, 2, "0.8");
        press("contourAddSectionButton");
        QCOMPARE(sections()->rowCount(), 3);
        // The new section carries on at the diameter before it.
        QCOMPARE(cell(2, 1), QStringLiteral("0.8"));
        typeCell(2, 0, "2");
        typeIn("contourBoreText", ".243");
        typeIn("contourNameText", "Study");
    }
    // Its fluted version: six flutes 0.25 in wide from 4 in to 20 in, 0.25
    // in deep tapering to 0.10 in, and the 1.11 lb tuner at the muzzle.
    void typeFlutesAndTuner()
    {
        typeIn("contourFluteCountText", "6");
        typeIn("contourFluteWidthText", "0.25");
        typeIn("contourFluteFromText", "4");
        typeIn("contourFluteToText", "20");
        typeIn("contourFluteStartDepthText", "0.25");
        typeIn("contourFluteEndDepthText", "0.1");
        typeIn("contourDeviceWeightText", "1.11");
    }
    const ContourWindow *window() const { return m_form->Contour(); }
    [[nodiscard]] bool start()
    {
        m_form.reset();
        m_form = std::make_unique<CalcForm>();
        return m_form->Create(nullptr) && QTest::qWaitForWindowExposed(form());
    }
    QString folder() const { return m_data->path() + QStringLiteral("/barrel-weight-calculator/contours"); }
    void writeFile(const QString &name, const QByteArray &text)
    {
        QVERIFY(QDir().mkpath(folder()));
        QFile file(folder() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    std::unique_ptr<QTemporaryDir> m_config, m_data;
    std::unique_ptr<CalcForm> m_form;
};

void TestContourWindow::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid() && m_data->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    QVERIFY(start());
}

void TestContourWindow::opensLinkedToTheBoxes()
{
    QVERIFY(open());
    QCOMPARE(contourWindow()->windowTitle(), QStringLiteral("Contour"));
    QVERIFY(!contourWindow()->frameGeometry().intersects(form()->frameGeometry()) ||
            form()->screen()->availableGeometry().width() < contourWindow()->width() + form()->width() + 8);
    choose({"Barrel", "Contour\u2026"});
    QCOMPARE(shownWindows(QStringLiteral("Contour")), 1);
    // The boxes as one case: the cylinder and the taper.
    QTableWidget *grid = sections();
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Length (in)"));
    QCOMPARE(cell(0, 0), QStringLiteral("5"));
    QCOMPARE(cell(0, 1), QStringLiteral("1.2"));
    QCOMPARE(cell(0, 2), QString());
    QCOMPARE(cell(1, 0), QStringLiteral("19"));
    QCOMPARE(cell(1, 2), QStringLiteral("0.825"));
    QCOMPARE(shown("contourBoreText"), QStringLiteral("0.308"));
    QCOMPARE(shown("contourWeightText"), QStringLiteral("5.242 lbs."));
    QCOMPARE(note("contourLinkNote"), QStringLiteral("Linked: the contour follows the form's boxes."));
    // The accessible names are the visible labels.
    const std::pair<const char *, const char *> names[] = {{"contourWeightText", "Barrel Weight"},
                                                           {"contourFirstFrequencyText", "First Mode"},
                                                           {"contourBoreText", "Bore Size (in)"},
                                                           {"contourFluteCountText", "Flutes"}};
    for (const auto &[name, label] : names) {
        QLineEdit *box = in(name);
        QVERIFY2(box, name);
        QCOMPARE(box->accessibleName() + (QString::fromLatin1(label).endsWith("(in)") ? " (in)" : ""),
                 QString::fromLatin1(label));
        auto *caption = contourWindow()->findChild<QLabel *>(QString::fromLatin1(name).replace("Text", "Label"));
        QVERIFY2(caption, name);
        QCOMPARE(caption->text(), QString::fromLatin1(label));
    }
    QCOMPARE(grid->accessibleName(), QStringLiteral("Sections"));
    // It follows the boxes while linked: a 1.0 in cylinder (and taper start).
    type("textCylDiameter", "1.0");
    QTRY_COMPARE(cell(0, 1), QStringLiteral("1"));
    QVERIFY(shown("contourWeightText") != QStringLiteral("5.242 lbs."));
}

// The Class Check takes the window's contour once a section is edited, and
// says so; Heavy Varmint allows 1.250 in to 5 in, so a 1.3 in cylinder
// fails at the breech by 0.050 in.
void TestContourWindow::anEditedSectionUnlinksAndTheClassCheckFollows()
{
    choose({"Barrel", "Class Check\u2026"});
    QTRY_VERIFY(shownWindow(QStringLiteral("ClassCheck")));
    QWidget *check = shownWindow(QStringLiteral("ClassCheck"));
    auto verdict = [check] { return check->findChild<QLineEdit *>("classVerdictText")->text(); };
    auto subject = [check] { return check->findChild<QLabel *>("classSubjectNote")->text(); };
    QTRY_VERIFY(verdict().startsWith("Pass"));
    QVERIFY(open());
    typeCell(0, 1, "1.3");
    QCOMPARE(note("contourLinkNote"), QStringLiteral("Not linked: the Class Check checks this contour."));
    QTRY_COMPARE(subject(), QStringLiteral("Checking the contour \"From the Form\" of the Contour window."));
    QTRY_COMPARE(verdict(), QStringLiteral("Fail: worst station 0.00 in from the breech face, margin -0.050 in"));
    // Unlinked, the window keeps its contour as the boxes change.
    const QString weight = shown("contourWeightText");
    type("textMuzDiameter", ".9");
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(shown("contourWeightText"), weight);
    QCOMPARE(cell(1, 2), QStringLiteral("0.825"));
    // From the Form links it again: the boxes, and the Class Check with them.
    press("contourFromFormButton");
    QCOMPARE(cell(0, 1), QStringLiteral("1.2"));
    QCOMPARE(cell(1, 2), QStringLiteral("0.9"));
    QTRY_COMPARE(subject(), QStringLiteral("Checking the barrel of the form's boxes."));
    QTRY_VERIFY(verdict().startsWith("Pass"));
    // Closing the window gives the boxes back to the Class Check too.
    typeCell(0, 1, "1.3");
    QTRY_VERIFY(verdict().startsWith("Fail"));
    contourWindow()->close();
    QTRY_VERIFY(!contourWindow());
    QTRY_COMPARE(subject(), QStringLiteral("Checking the barrel of the form's boxes."));
    QTRY_VERIFY(verdict().startsWith("Pass"));
}

void TestContourWindow::sectionsAddedInsertedRemoved()
{
    QVERIFY(open());
    typeStudy();
    const calc::Contour study{{4, 1.5, 1.5}, {16, 1.5, 0.8}, {2, 0.8, 0.8}};
    QVERIFY(window()->Contour().sections == study);
    QCOMPARE(window()->Contour().bore, 0.243);
    // A section inserted before the second, then removed again.
    sections()->setCurrentCell(1, 0);
    press("contourInsertSectionButton");
    QCOMPARE(sections()->rowCount(), 4);
    typeCell(1, 0, "1");
    QCOMPARE(window()->Contour().sections.size(), std::size_t(4));
    QCOMPARE(window()->Contour().sections[1].startDiameter, 1.5);
    QCOMPARE(window()->Contour().sections[2].length, 16.0);
    sections()->setCurrentCell(1, 0);
    press("contourRemoveSectionButton");
    QVERIFY(window()->Contour().sections == study);
    // A cell that is no number: no figures, and the reason where the
    // pointer rests.
    typeCell(2, 0, "2 in");
    QCOMPARE(shown("contourWeightText"), QStringLiteral("\u2014"));
    QCOMPARE(in("contourWeightText")->toolTip(), QStringLiteral("Section 3 holds a text that is no number."));
    typeCell(2, 0, "2");
    QVERIFY(shown("contourWeightText").endsWith(" lbs."));
}

// Saved, edited, the program closed and started again: the saved contour
// gives the same weight to the bit.
void TestContourWindow::savedEditedRestartedReopened()
{
    QVERIFY(open());
    typeStudy();
    typeFlutesAndTuner();
    QVERIFY(window()->Figures().valid);
    const calc::ContourFigures saved = window()->Figures();
    const QString text = shown("contourWeightText"), frequency = shown("contourFirstFrequencyText");
    press("contourSaveButton");
    QTRY_VERIFY(entry("Study") >= 0);
    QFile file(folder() + "/Study.contour");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readLine(), QByteArray("barrel contour 1\n"));
    typeCell(1, 2, "0.75");
    QVERIFY(!sameBits(window()->Figures().weight, saved.weight));
    QVERIFY(start());
    QVERIFY(open());
    pick(entry("Study"));
    QVERIFY(window()->Figures().valid);
    QVERIFY(sameBits(window()->Figures().weight, saved.weight));
    QVERIFY(sameBits(window()->Figures().fluteWeight, saved.fluteWeight));
    QVERIFY(sameBits(window()->Figures().firstFrequency, saved.firstFrequency));
    QCOMPARE(shown("contourWeightText"), text);
    QCOMPARE(shown("contourFirstFrequencyText"), frequency);
    QCOMPARE(cell(1, 2), QStringLiteral("0.8"));
    QCOMPARE(shown("contourDeviceWeightText"), QStringLiteral("1.11"));
}

void TestContourWindow::aDamagedFileLeavesTheOthers()
{
    writeFile("Good.contour", "barrel contour 1\nname: Good\nsection: 20 1.1 0.9\nbore: 0.264\n");
    writeFile("Bad.contour", "barrel contour 1\nname: Bad\nsection: 20 1.1 x\nbore: 0.264\n");
    writeFile("Other.txt", "not a contour");
    QVERIFY(open());
    auto *choice = in<QComboBox>("contourLibraryChoice");
    QVERIFY(choice);
    QCOMPARE(choice->count(), 6);
    QCOMPARE(choice->itemText(5), QStringLiteral("Good"));
    QCOMPARE(entry("Bad"), -1);
    QCOMPARE(note("contourLibraryNote"), QStringLiteral("Not loaded: Bad.contour, line 3: \"x\" is no number"));
    pick(5);
    QCOMPARE(shown("contourNameText"), QStringLiteral("Good"));
    QCOMPARE(cell(0, 2), QStringLiteral("0.9"));
    QVERIFY(shown("contourWeightText").endsWith(" lbs."));
}

void TestContourWindow::builtInGroupsFirst()
{
    QVERIFY(open());
    auto *choice = in<QComboBox>("contourLibraryChoice");
    QVERIFY(choice);
    QCOMPARE(choice->count(), 5);
    QCOMPARE(choice->itemText(0), QStringLiteral("NBRSA MAXIMUM DIAMETER HEAVY VARMINT TAPER (built in)"));
    QCOMPARE(choice->itemText(3), QStringLiteral("STRAIGHT CYLINDER UNLIMITED TYPE BARREL (built in)"));
    // As the group's click writes it over the template's tenon and bore.
    pick(0);
    QCOMPARE(sections()->rowCount(), 2);
    QCOMPARE(cell(0, 0), QStringLiteral("5"));
    QCOMPARE(cell(0, 1), QStringLiteral("1.25"));
    QCOMPARE(cell(1, 0), QStringLiteral("22"));
    QCOMPARE(cell(1, 2), QStringLiteral("0.925"));
    QCOMPARE(shown("contourTenonLengthText"), QStringLiteral("1"));
    QCOMPARE(shown("contourBoreText"), QStringLiteral("0.308"));
    // Clicking the group on the form gives the barrel the same weight.
    const double weight = window()->Figures().weight;
    click("maxHeavyVarmitTaperOption");
    press("contourFromFormButton");
    QCOMPARE(window()->Figures().weight, weight);
    // Built in: never deleted, nor saved over; duplicated, it is the shop's.
    pick(0);
    QString told;
    {
        ModalAnswers answers([&told](QWidget *modal) { return acknowledge(modal, told); });
        press("contourDeleteButton");
        QTRY_COMPARE(told, QStringLiteral("That was not done: a built-in contour cannot be deleted"));
        told.clear();
        press("contourSaveButton");
        QTRY_VERIFY(told.startsWith("The contour was not saved: \"NBRSA MAXIMUM DIAMETER HEAVY VARMINT TAPER\" is built in"));
    }
    QCOMPARE(choice->count(), 5);
    press("contourDuplicateButton");
    QCOMPARE(choice->count(), 6);
    QCOMPARE(choice->currentText(), QStringLiteral("NBRSA MAXIMUM DIAMETER HEAVY VARMINT TAPER copy"));
    // Shown at once, to be edited.
    QCOMPARE(shown("contourNameText"), QStringLiteral("NBRSA MAXIMUM DIAMETER HEAVY VARMINT TAPER copy"));
    QVERIFY(QFile::exists(folder() + "/NBRSA MAXIMUM DIAMETER HEAVY VARMINT TAPER copy.contour"));
}

void TestContourWindow::renamedAndDeleted()
{
    QVERIFY(open());
    typeStudy();
    press("contourSaveButton");
    QTRY_VERIFY(entry("Study") >= 0);
    pick(entry("Study"));
    {
        ModalAnswers answers([](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>("contourNewName");
            if (!edit)
                return false;
            edit->selectAll();
            QTest::keyClicks(edit, "Study 22");
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                if (button->text().remove('&') == "OK" && button->isEnabled()) {
                    clickOn(button);
                    return true;
                }
            return false;
        });
        press("contourRenameButton");
        QTRY_VERIFY(entry("Study 22") >= 0);
        QVERIFY(answers.fault().isEmpty());
    }
    QCOMPARE(entry("Study"), -1);
    QCOMPARE(shown("contourNameText"), QStringLiteral("Study 22"));
    QVERIFY(!QFile::exists(folder() + "/Study.contour"));
    QVERIFY(QFile::exists(folder() + "/Study 22.contour"));
    pick(entry("Study 22"));
    press("contourDeleteButton");
    QTRY_COMPARE(entry("Study 22"), -1);
    QVERIFY(!QFile::exists(folder() + "/Study 22.contour"));
}

void TestContourWindow::toTheFormWhereTheBoxesHoldIt()
{
    QVERIFY(open());
    const int rows = qobject_cast<QAbstractItemView *>(control("BarrelList"))->model()->rowCount();
    pick(3);
    press("contourToFormButton");
    QCOMPARE(note("contourLinkNote"), QStringLiteral("Written into the form's boxes."));
    QCOMPARE(read("textBarrelLength"), QStringLiteral("27"));
    QCOMPARE(read("textCylLength"), QStringLiteral("27"));
    QCOMPARE(read("textTaperLength"), QStringLiteral("0"));
    QCOMPARE(read("textCylDiameter"), QStringLiteral("1.25"));
    QCOMPARE(read("textMuzDiameter"), QStringLiteral("1.25"));
    // Quietly: no row.
    QCOMPARE(qobject_cast<QAbstractItemView *>(control("BarrelList"))->model()->rowCount(), rows);
    // The form computes from them as from boxes typed: a straight 1.25 in
    // barrel 27 in long.
    click("ComputeBarrelWeight");
    QCOMPARE(qobject_cast<QAbstractItemView *>(control("BarrelList"))->model()->rowCount(), rows + 1);
    QCOMPARE(read("BarrelWeightText").trimmed(), QString::asprintf("%.2f lbs.", window()->Figures().weight));
    pick(0);
    typeStudy();
    press("contourToFormButton");
    QCOMPARE(note("contourLinkNote"),
             QStringLiteral("Not written into the form's boxes: the boxes hold a cylinder and one taper, and the "
                            "contour has 3 sections."));
    QCOMPARE(read("textBarrelLength"), QStringLiteral("27"));
    QCOMPARE(read("textBoreSize"), QStringLiteral("0.308"));
}

void TestContourWindow::inTheUnitsInForce()
{
    QVERIFY(open());
    typeStudy();
    const calc::ShopContour before = window()->Contour();
    const QString pounds = shown("contourWeightText");
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QTRY_COMPARE(sections()->horizontalHeaderItem(0)->text(), QStringLiteral("Length (mm)"));
    QCOMPARE(in<QLabel>("contourBoreLabel")->text(), QStringLiteral("Bore Size (mm)"));
    QCOMPARE(cell(0, 0), QStringLiteral("101.6"));
    QCOMPARE(shown("contourBoreText"), QStringLiteral("6.172"));
    QVERIFY(shown("contourWeightText").endsWith(" kg"));
    QVERIFY(window()->Contour() == before);
    choose({"Barrel", "Units", "Inches and pounds"});
    QTRY_COMPARE(cell(0, 0), QStringLiteral("4"));
    QVERIFY(window()->Contour() == before);
    QCOMPARE(shown("contourWeightText"), pounds);
    // Typed in millimetres, read as inches.
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QTRY_COMPARE(cell(0, 0), QStringLiteral("101.6"));
    typeCell(2, 0, "76.2");
    QCOMPARE(window()->Contour().sections[2].length, 76.2 / 25.4);
}

// Copy and Print give the contour's sections and its figures, in the units
// in force.
void TestContourWindow::copyAndPrintGiveTheContour()
{
    QVERIFY(open());
    typeStudy();
    typeIn("contourDeviceWeightText", "1.11");
    const QString weight = shown("contourWeightText"), mode = shown("contourFirstFrequencyText");
    const QStringList expected{QStringLiteral("Contour: Study"),
                               QStringLiteral("Section 1: 4.0000 in long, 1.5000 in straight"),
                               QStringLiteral("Section 2: 16.0000 in long, 1.5000 in to 0.8000 in"),
                               QStringLiteral("Section 3: 2.0000 in long, 0.8000 in straight"),
                               QStringLiteral("Bore Size: 0.2430 in"),
                               QStringLiteral("Device: 1.110 lbs., 0.0000 in long, at the muzzle"),
                               "Barrel Weight: " + weight,
                               "First Mode: " + mode};
    QApplication::clipboard()->clear();
    press("contourCopyButton");
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + " not in: " + lines.join(" | ")));
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QTRY_VERIFY(shown("contourWeightText").endsWith(" kg"));
    press("contourCopyButton");
    QVERIFY(QApplication::clipboard()->text().split('\n').contains(
        QStringLiteral("Section 2: 406.40 mm long, 38.10 mm to 20.32 mm")));
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog and reads a PDF back, neither of which a Windows test can");
#endif
    choose({"Barrel", "Units", "Inches and pounds"});
    QTRY_VERIFY(shown("contourWeightText").endsWith(" lbs."));
    QTemporaryDir dir;
    const QString path = dir.filePath("contour.pdf");
    QPrinter *printer = m_form->printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    {
        PrintDialogAnswer answer(acceptDialog);
        press("contourPrintButton");
        QVERIFY2(answer.answered() && answer.fault().isEmpty(), qPrintable(answer.fault()));
    }
    QVERIFY(QFile::exists(path));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    QVERIFY2(page.contains("Quellmark"), qPrintable(page));
    for (const QString &line : expected) {
        // The page pads each name to a column.
        const qsizetype colon = line.indexOf(": ");
        QVERIFY2(page.contains(line.left(colon + 1)) && page.contains(line.mid(colon + 2)),
                 qPrintable(line + " not in: " + page));
    }
}

// Find Dimension for Weight on the contour: the straight group's length for
// 8 lb, put in its cell and unlinked; then a weight no length gives.
void TestContourWindow::findsADimensionForAWeight()
{
    QVERIFY(open());
    pick(3);
    const auto answerWith = [](const QString &weight, const QString &dimension) {
        return [weight, dimension](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                box->accept();
                return true;
            }
            auto *w = modal->findChild<QLineEdit *>("contourFindWeight");
            auto *d = modal->findChild<QLineEdit *>("contourFindDimension");
            if (!w || !d)
                return false;
            w->selectAll();
            QTest::keyClicks(w, weight);
            d->selectAll();
            QTest::keyClicks(d, dimension);
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                if (button->text().remove('&') == "OK" && button->isEnabled()) {
                    clickOn(button);
                    return true;
                }
            return false;
        };
    };
    {
        ModalAnswers answers(answerWith("8", "length"));
        press("contourFindButton");
        QTRY_COMPARE(shown("contourWeightText"), QStringLiteral("8.000 lbs."));
        QVERIFY(answers.fault().isEmpty());
    }
    QVERIFY(cell(0, 0) != QStringLiteral("27"));
    QCOMPARE(window()->Contour().sections.size(), std::size_t(1));
    QVERIFY(std::abs(window()->Figures().weight - 8.0) < 1e-9);
    QCOMPARE(note("contourLinkNote"), QStringLiteral("Not linked: the Class Check checks this contour."));
    // A diameter of a straight section moves both its ends.
    {
        ModalAnswers answers(answerWith("7", "end"));
        press("contourFindButton");
        QTRY_COMPARE(shown("contourWeightText"), QStringLiteral("7.000 lbs."));
    }
    QCOMPARE(cell(0, 2), QString());
    const QString length = cell(0, 0);
    {
        ModalAnswers answers(answerWith("900", "length"));
        press("contourFindButton");
        QTRY_COMPARE(answers.answered(), 2);
    }
    QCOMPARE(cell(0, 0), length);
}

// The side view: the tenon and each section as bodies, the bore hidden,
// the flutes cut to a depth tapering from 0.25 in at 4 in to 0.10 in at
// 20 in (the surface there 0.75 and 0.40 in from the axis), the tuner faint
// at the muzzle; nothing for a contour the figures refuse.
void TestContourWindow::drawsTheContour()
{
    QVERIFY(open());
    typeStudy();
    typeFlutesAndTuner();
    using Ink = WPictureShape::Ink;
    const std::vector<WPictureShape> &shapes = window()->contourDrawing.Content().shapes;
    QCOMPARE(std::count_if(shapes.begin(), shapes.end(), [](auto &s) { return s.ink == Ink::Solid; }), 4);
    QCOMPARE(std::count_if(shapes.begin(), shapes.end(), [](auto &s) { return s.ink == Ink::Dashed; }), 2);
    QCOMPARE(std::count_if(shapes.begin(), shapes.end(), [](auto &s) { return s.ink == Ink::Faint; }), 1);
    const auto band = std::find_if(shapes.begin(), shapes.end(), [](auto &s) { return s.ink == Ink::Band; });
    QVERIFY(band != shapes.end());
    const std::vector<WPicturePoint> &p = band->points;
    QCOMPARE(p.front().x, 4.0);
    QVERIFY(std::abs(p.front().y - 0.75) < 1e-12);
    QVERIFY(std::abs(p.back().y - 0.5) < 1e-12);
    const WPicturePoint &deepEnd = p[p.size() / 2];
    QCOMPARE(deepEnd.x, 20.0);
    QVERIFY(std::abs(deepEnd.y - 0.3) < 1e-12);
    typeCell(0, 0, "x");
    QVERIFY(window()->contourDrawing.Content().shapes.empty());
}

// Exported to a file of the user's choice and imported again: the same
// contour under a free name beside the one saved; a damaged file is refused
// with its line and leaves the library as it was.
void TestContourWindow::exportedAndImported()
{
    QVERIFY(open());
    typeStudy();
    typeFlutesAndTuner();
    press("contourSaveButton");
    QTRY_VERIFY(entry("Study") >= 0);
    const calc::ShopContour study = window()->Contour();
    QTemporaryDir dir;
    const QString path = dir.filePath("study.contour");
    {
        ModalAnswers answers([&path](QWidget *modal) { return chooseFile(modal, path); });
        press("contourExportButton");
        QTRY_VERIFY(QFile::exists(path));
    }
    {
        ModalAnswers answers([&path](QWidget *modal) { return chooseFile(modal, path); });
        press("contourImportButton");
        QTRY_VERIFY(entry("Study 2") >= 0);
    }
    pick(entry("Study 2"));
    calc::ShopContour imported = window()->Contour();
    QCOMPARE(imported.name, std::string("Study 2"));
    imported.name = study.name;
    QVERIFY(imported == study);
    const QString bad = dir.filePath("bad.contour");
    {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("barrel contour 1\nname: Bad\nsection: 1 2\n");
    }
    const int count = in<QComboBox>("contourLibraryChoice")->count();
    QString told;
    {
        ModalAnswers answers([&](QWidget *modal) { return chooseFile(modal, bad) || acknowledge(modal, told); });
        press("contourImportButton");
        QTRY_VERIFY(!told.isEmpty());
    }
    QCOMPARE(told, QStringLiteral("The contour was not taken in: line 3: a section takes its length, start and end "
                                  "diameter"));
    QCOMPARE(in<QComboBox>("contourLibraryChoice")->count(), count);
}

QTEST_MAIN(TestContourWindow)
#include "tst_contourwindow.moc"
