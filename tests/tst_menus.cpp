// The menu bar as a user meets it: each menu opened by Alt and its letter,
// each item chosen by its own letter, the keys shown beside the items still
// doing one thing each, and the About box's versions and licences.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

namespace {

// The menu that is open, or null.
QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

// The items of a menu as it shows them: text (with its mnemonic and the keys
// shown beside it), "-" for a separator; "(off)" after an item not offered.
QStringList shown(const QMenu &menu)
{
    QStringList items;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            items << QStringLiteral("-");
            continue;
        }
        QString text = action->text();
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        items << text;
    }
    return items;
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void altAndLetterOpensEachMenu_data();
    void altAndLetterOpensEachMenu();
    void barSitsAboveTheControls();
    void clearAndUndoFromTheEditMenu();
    void copyFromTheEditMenuIsTheRowAsItIs();
    void copyAllRowsKeysDoOneThingWithTheMenuThere();
    void printPageFromTheFileMenuOpensThePrintDialog();
    void quitClosesTheWindow();
    void aboutNamesVersionsAndLicences();

private:
    QWidget *window() const { return m_form->GetWidget(); }
    template <class W = QWidget>
    W *item(const char *name) const
    {
        return window()->findChild<W *>(QLatin1String(name));
    }
    // Opens menu `letter` with Alt and chooses its item `choice` by its letter.
    void choose(Qt::Key letter, Qt::Key choice)
    {
        QTest::keyClick(window(), letter, Qt::AltModifier);
        QMenu *menu = openMenu();
        QVERIFY2(menu, "the menu did not open");
        QTest::keyClick(menu, choice);
        QTRY_VERIFY(!openMenu());
    }

    CalcForm *m_form = nullptr;
};

void TestMenus::init()
{
    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestMenus::cleanup()
{
    if (QMenu *menu = openMenu())
        menu->close();
    delete m_form;
    m_form = nullptr;
}

void TestMenus::altAndLetterOpensEachMenu_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("Alt+F: File") << int(Qt::Key_F) << "&File"
                                 << QStringList{"&Open Table\u2026 (off)", "&Save Table As\u2026\tCtrl+Shift+S",
                                                "&Print Page\u2026\tCtrl+P", "-", "&Quit\tCtrl+Q"};
    QTest::newRow("Alt+E: Edit") << int(Qt::Key_E) << "&Edit"
                                 << QStringList{"&Copy\tCtrl+C (off)", "Copy &All Rows\tCtrl+Shift+C", "-",
                                                "&Undo Clear Table\tCtrl+Z (off)", "C&lear Table"};
    QTest::newRow("Alt+H: Help") << int(Qt::Key_H) << "&Help" << QStringList{"&About"};
}

void TestMenus::altAndLetterOpensEachMenu()
{
    QFETCH(int, letter);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QTest::keyClick(window(), Qt::Key(letter), Qt::AltModifier);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(menu->title(), title);
    QCOMPARE(shown(*menu), items);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!openMenu());
}

void TestMenus::barSitsAboveTheControls()
{
    auto *bar = window()->findChild<QMenuBar *>();
    QVERIFY(bar);
    QStringList titles;
    for (const QAction *menu : bar->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Help"}));
    // Nothing of the form is under the bar.
    const QRect under(bar->mapTo(window(), QPoint(0, 0)), bar->size());
    for (QWidget *control : item("textBarrelLength")->parentWidget()->findChildren<QWidget *>()) {
        const QRect place(control->mapTo(window(), QPoint(0, 0)), control->size());
        QVERIFY2(!place.intersects(under), qPrintable(control->objectName()));
    }
}

void TestMenus::clearAndUndoFromTheEditMenu()
{
    clickOn(item("ComputeBarrelWeight"));
    clickOn(item("ComputeBarrelWeight"));
    const QString row = QString::fromStdString(m_form->BarrelList->GetString(0).str());
    QVERIFY(row.startsWith(QStringLiteral("......Weight  =  5.18 lbs.")));

    choose(Qt::Key_E, Qt::Key_L);
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // The boxes keep their texts.
    QCOMPARE(item<QLineEdit>("BarrelWeightText")->text(), QStringLiteral(" 5.18 lbs."));

    QTest::keyClick(window(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(openMenu());
    QVERIFY(shown(*openMenu()).contains(QStringLiteral("&Undo Clear Table\tCtrl+Z")));
    QTest::keyClick(openMenu(), Qt::Key_U);
    QTRY_VERIFY(!openMenu());
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(QString::fromStdString(m_form->BarrelList->GetString(1).str()), row);

    // Once undone, there is nothing more to undo.
    QTest::keyClick(window(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(shown(*openMenu()).contains(QStringLiteral("&Undo Clear Table\tCtrl+Z (off)")));
}

void TestMenus::copyFromTheEditMenuIsTheRowAsItIs()
{
    clickOn(item("FlutingOnCheckBox"));
    auto *list = item<QAbstractItemView>("BarrelList");
    list->setCurrentIndex(list->model()->index(0, 0));
    QApplication::clipboard()->clear();
    choose(Qt::Key_E, Qt::Key_C);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QStringLiteral("..*...Weight  =  4.52 lbs.........27.0     1.0       5.0        19.0       6")));
    QCOMPARE(copied, QString::fromStdString(m_form->BarrelList->GetString(0).str()));
}

void TestMenus::copyAllRowsKeysDoOneThingWithTheMenuThere()
{
    clickOn(item("ComputeBarrelWeight"));
    // The menu shows the keys the table binds: they still reach it, and it
    // alone (two bindings of one key would both be refused).
    QApplication::clipboard()->clear();
    item("BarrelList")->setFocus();
    QTest::keyClick(item("BarrelList"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString byKeys = QApplication::clipboard()->text();
    const QStringList lines = byKeys.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("Barrel Length (in)\tBore Size (in)\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("27.0\t.308\t1.0\t5.0\t19.0\t")));

    QApplication::clipboard()->clear();
    choose(Qt::Key_E, Qt::Key_A);
    QCOMPARE(QApplication::clipboard()->text(), byKeys);
}

void TestMenus::printPageFromTheFileMenuOpensThePrintDialog()
{
    clickOn(item("ComputeBarrelWeight"));
    const FormSnapshot before = FormSnapshot::of(*m_form);
    PrintDialogAnswer driver(rejectDialog);
    QTest::keyClick(window(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(openMenu());
    QTest::keyClick(openMenu(), Qt::Key_P);
    QTRY_VERIFY(driver.answered() || !driver.fault().isEmpty());
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
    QVERIFY(FormSnapshot::of(*m_form) == before);
}

void TestMenus::quitClosesTheWindow()
{
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!m_form->IsWindow());
    QVERIFY(allMembersNull(*m_form));
}

void TestMenus::aboutNamesVersionsAndLicences()
{
    MessageReader messages;
    choose(Qt::Key_H, Qt::Key_A);
    QCOMPARE(messages.texts().size(), 1);
    const QString about = messages.texts().first();
    QVERIFY(about.startsWith(QStringLiteral("Barrel Weight Calculator 1.")));
    QVERIFY(about.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())));
    for (const char *licence :
         {"MIT License", "GNU LGPL version 3", "GCC Runtime Library Exception", "MinGW-w64",
          "DejaVu fonts licence", "Unifont: GNU GPL version 2 or later with the GNU font embedding exception",
          "licences folder", "/usr/share/doc/"})
        QVERIFY2(about.contains(QLatin1String(licence)), licence);
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
