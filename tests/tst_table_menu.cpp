// The results list's context menu as a user meets it: its commands with
// their keys, one chosen from the menu; and Ctrl+P anywhere in the window,
// which opens the print dialog as Print Page does.
#include "TableFixture.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QFileDialog>
#include <QMenu>

namespace {

class TestTableMenu : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void menuShowsItsKeys();
    void ctrlPPrints();
    void saveAsProposesTodaysName();
};

// The context menu lists the four commands with their keys; choosing one
// from the menu runs it.
void TestTableMenu::menuShowsItsKeys()
{
    click("ComputeBarrelWeight");
    QStringList shown;
    bool chosen = false;
    ModalAnswers answers([&](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu || !menu->isVisible() || chosen)
            return false;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                shown << action->text() + " | " + action->shortcut().toString(QKeySequence::PortableText) + " | "
                             + (action->isShortcutVisibleInContextMenu() ? "shown" : "hidden") + " | "
                             + (action->isEnabled() ? "on" : "off");
        for (QAction *action : menu->actions())
            if (action->text() == "Copy All Rows") {
                // By the keys: from Qt 6.8 on, a menu that has just opened
                // takes no click that lands without a move of the pointer.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
            }
        return true;
    });
    QApplication::clipboard()->clear();
    const QPoint at = list()->visualRect(list()->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list()->viewport(), &event);
    QVERIFY2(answers.fault().isEmpty(), qPrintable(answers.fault()));
    QCOMPARE(shown, QStringList({"Copy | Ctrl+C | shown | off", "Copy All Rows | Ctrl+Shift+C | shown | on",
                                 "Save Table As... | Ctrl+Shift+S | shown | on",
                                 "Undo Clear Table | Ctrl+Z | shown | off", "Open Table... | Ctrl+O | shown | on",
                                 "Results Table... | Ctrl+T | shown | on", "Load Into Form |  | shown | on"}));
    QVERIFY(chosen);
    QCOMPARE(QApplication::clipboard()->text().split('\n').value(0), header.join('\t'));
}

// Ctrl+P anywhere in the window opens the print dialog, as Print Page does.
void TestTableMenu::ctrlPPrints()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows print dialog cannot be driven by a test");
#endif
    click("ComputeBarrelWeight");
    const FormSnapshot before = FormSnapshot::of(*m_form);
    PrintDialogAnswer driver(rejectDialog);
    QLineEdit *bore = box("textBoreSize");
    bore->setFocus();
    QTest::keyClick(bore, Qt::Key_P, Qt::ControlModifier);
    // A button's keys click it as the mouse does, a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(driver.answered() || !driver.fault().isEmpty(), 10000);
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(FormSnapshot::of(*m_form) == before);
}

// Save Table As... proposes the day's table by name in the home folder
// ("barrel-table-2027-01-04.csv"), and the last name saved once there is one.
void TestTableMenu::saveAsProposesTodaysName()
{
    click("ComputeBarrelWeight");
    // The name the dialog proposes, read and cancelled.
    const auto proposed = [this] {
        QString name;
        ModalAnswers answers([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || !dialog->isVisible())
                return false;
            name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
            return true;
        });
        pressCommand(CalcForm::saveTableAs);
        if (!answers.fault().isEmpty())
            qWarning("%s", qPrintable(answers.fault()));
        return name;
    };
    const QString before = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString first = proposed();
    // Read again after the dialog: a run across midnight proposes either day.
    const QString after = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QVERIFY2(first == "barrel-table-" + before + ".csv" || first == "barrel-table-" + after + ".csv",
             qPrintable(first));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(saveAs(dir.filePath("first.csv")), QString());
    QCOMPARE(proposed(), u"first.csv"_s);
}

} // namespace

QTEST_MAIN(TestTableMenu)
#include "tst_table_menu.moc"
