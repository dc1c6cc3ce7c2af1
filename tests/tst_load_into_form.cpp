// Load Into Form as a user meets it: a row of the table, picked in the
// Results Table and loaded by Enter or its menu, or from the list's menu,
// comes back into the boxes as its texts were, with its group, Flute on and
// material, no change chain rewriting them and no row added; computed
// again, it gives the row it came from. A row of the other units comes in
// converted to the units in force, which stay.
#include "MenuPath.h"
#include "ResultsView.h"
#include "TableFixture.h"

#include <QHeaderView>
#include <QMenu>

namespace {

const char *const boxNames[] = {
    "textBarrelLength", "textBoreSize",      "textThreadLength", "textCylLength",
    "textTaperLength",  "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
    "textNumFlutes",    "textFluteWidth",    "textFluteDepth",  "textFluteLength",
};

class TestLoadIntoForm : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    // Settings of each test's own: a units or material choice of one does
    // not reach the next.
    void init()
    {
        m_settings = std::make_unique<OwnSettings>();
        setUp();
    }
    void cleanup()
    {
        tearDown();
        m_settings.reset();
    }
    void loadsTheRowBack_data();
    void loadsTheRowBack();
    void loadsFromTheListMenu();
    void convertsARowOfTheOtherUnits();
    void lastBoxesComeBackAtTheNextStart_data();
    void lastBoxesComeBackAtTheNextStart();

private:
    std::unique_ptr<OwnSettings> m_settings;
    QStringList boxTexts()
    {
        QStringList texts;
        for (const char *name : boxNames)
            texts << box(name)->text();
        return texts;
    }
    QString checkedGroup()
    {
        for (QRadioButton *option : window()->findChildren<QRadioButton *>())
            if (option->isChecked())
                return option->text();
        return {};
    }
    void chooseMaterial(const QString &name)
    {
        QAction *item = materialItem(window(), name);
        QVERIFY2(item, qPrintable("no material " + name));
        item->trigger();
    }
    // Picks list row `row` in the Results Table and presses Enter there.
    void enterInResultsTable(int row)
    {
        QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
        QTableView *view = resultsView();
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        view->clearSelection();
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::keyClick(view, Qt::Key_Return);
    }
};

void TestLoadIntoForm::loadsTheRowBack_data()
{
    QTest::addColumn<int>("which"); // the row of interest loaded, from 0
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("fluted");
    QTest::newRow("a plain row of no group") << 0 << QString() << false;
    QTest::newRow("a group's row") << 1 << "1.200 INCH DIAMETER HEAVY VARMINT TAPER" << false;
    // Its barrel length typed over the group's: the row names no group.
    QTest::newRow("a fluted row, lengths disagreeing") << 2 << QString() << true;
    QTest::newRow("a row of another material") << 3 << QString() << true;
}

void TestLoadIntoForm::loadsTheRowBack()
{
    QFETCH(int, which);
    QFETCH(QString, group);
    QFETCH(bool, fluted);
    // The boxes and the weight as each row of interest was computed, and
    // its place in the list (the chains compute rows of their own).
    QList<QStringList> texts;
    QStringList weights;
    QList<int> places;
    const auto keep = [&] {
        texts << boxTexts();
        weights << box("BarrelWeightText")->text();
        places << m_form->BarrelList->GetCount() - 1;
    };
    box("textTaperLength")->setText("18.5");
    click("ComputeBarrelWeight");
    keep();
    click("varmitTaperOption");
    keep();
    // A length typed in whole: the flute length as the chain left it.
    click("FlutingOnCheckBox");
    box("textBarrelLength")->setText("26");
    box("textFluteLength")->setText("17.5");
    click("ComputeBarrelWeight");
    keep();
    chooseMaterial("416R stainless");
    click("nonstandardTaperOption");
    box("textCylDiameter")->setText("1.3");
    click("ComputeBarrelWeight");
    keep();
    chooseMaterial("Steel");
    const QStringList rows = listRows(window());
    const QString csv = QString::fromStdString(m_form->TableText(true));
    // Another barrel in the boxes before the load.
    click(which == 0 ? "hunterTaperOption" : "straightTaperOption");
    box("textBoreSize")->setText(".35");
    const int count = m_form->BarrelList->GetCount();
    const int row = places[which];

    enterInResultsTable(row);
    QCOMPARE(boxTexts(), texts[which]);
    QCOMPARE(checkedGroup(), group);
    QCOMPARE(qobject_cast<QCheckBox *>(control("FlutingOnCheckBox"))->isChecked(), fluted);
    QCOMPARE(box("BarrelWeightText")->text(), weights[which]);
    QCOMPARE(m_form->BarrelList->GetCount(), count);
    QVERIFY2(window()->windowTitle().endsWith(u" \u2014 loaded from row %1"_s.arg(row + 1)),
             qPrintable(window()->windowTitle()));
    QCOMPARE(window()->windowTitle().contains("416R"_L1), which == 3);

    // Computed again, it is the row it came from, its group named.
    window()->activateWindow();
    click("ComputeBarrelWeight");
    QCOMPARE(listRows(window()).last(), rows[row]);
    const QStringList lines = QString::fromStdString(m_form->TableText(true)).split("\r\n");
    QCOMPARE(lines[count + 1], csv.split("\r\n")[row + 1]);
    QVERIFY(!window()->windowTitle().contains("loaded"_L1));
}

void TestLoadIntoForm::loadsFromTheListMenu()
{
    click("ComputeBarrelWeight");
    const QStringList first = boxTexts();
    click("hunterTaperOption");
    QAbstractItemView *view = list();
    view->setCurrentIndex(view->model()->index(0, 0));
    QString shown;
    ModalAnswers answers([&](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu || !menu->isVisible())
            return false;
        for (QAction *action : menu->actions())
            if (action->text() == "Load Into Form"_L1) {
                shown = action->text();
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        return false;
    });
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QVERIFY2(answers.fault().isEmpty(), qPrintable(answers.fault()));
    QCOMPARE(shown, "Load Into Form"_L1);
    QCOMPARE(boxTexts(), first);
    QCOMPARE(checkedGroup(), QString());
}

// Loaded in millimetres, an inch row shows its lengths as the units switch
// would show them, and computed again gives the same barrel.
void TestLoadIntoForm::convertsARowOfTheOtherUnits()
{
    click("varmitTaperOption");
    box("textBarrelLength")->setText("25.5");
    click("ComputeBarrelWeight");
    const int row = m_form->BarrelList->GetCount() - 1;
    chooseUnits(true);
    const QStringList metric = boxTexts();
    click("hunterTaperOption");
    enterInResultsTable(row);
    QCOMPARE(boxTexts(), metric);
    // The row's own weight in kilograms, as the table gives it (the units
    // switch converts the pounds as shown).
    const QStringList lines = QString::fromStdString(m_form->TableText(false)).split('\n');
    const qsizetype column = lines.first().split('\t').indexOf("Barrel Weight (kg)");
    QVERIFY(column >= 0);
    QCOMPARE(box("BarrelWeightText")->text(), u"%1 kg"_s.arg(lines.value(row + 1).split('\t').value(column), 5));
    QCOMPARE(checkedGroup(), QString());
    // The units stay; back in inches the boxes are the row's own texts.
    chooseUnits(false);
    QCOMPARE(box("textBarrelLength")->text(), "25.5"_L1);
}

void TestLoadIntoForm::lastBoxesComeBackAtTheNextStart_data()
{
    QTest::addColumn<bool>("keep"); // File > Keep Boxes Between Runs
    QTest::newRow("kept, as without the setting") << true;
    QTest::newRow("turned off") << false;
}

// The boxes as the program ended come back at its next start, with the
// group and Flute on, no chain run and no row added; turned off, or on a
// fresh home, the next start shows the template.
void TestLoadIntoForm::lastBoxesComeBackAtTheNextStart()
{
    QFETCH(bool, keep);
    const QStringList fresh = boxTexts();
    // A fresh home has nothing to put back.
    QVERIFY(!m_form->RestoreKeptBoxes());
    QCOMPARE(boxTexts(), fresh);
    click("hunterTaperOption");
    box("textBarrelLength")->setText("25");
    box("textFluteLength")->setText("16.5");
    click("FlutingOnCheckBox");
    const QStringList ended = boxTexts();
    if (!keep) {
        for (QAction *action : window()->findChildren<QAction *>())
            if (action->text().remove('&') == "Keep Boxes Between Runs"_L1)
                action->trigger();
        QVERIFY(!m_form->KeepsBoxes());
    }
    m_form->KeepBoxesForNextRun();
    tearDown();
    setUp();
    QCOMPARE(boxTexts(), fresh);
    QCOMPARE(m_form->RestoreKeptBoxes(), keep);
    QCOMPARE(boxTexts(), keep ? ended : fresh);
    QCOMPARE(checkedGroup(), keep ? u"NBRSA MAXIMUM DIAMETER HUNTER TAPER"_s : QString());
    QCOMPARE(qobject_cast<QCheckBox *>(control("FlutingOnCheckBox"))->isChecked(), keep);
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

} // namespace

QTEST_MAIN(TestLoadIntoForm)
#include "tst_load_into_form.moc"
