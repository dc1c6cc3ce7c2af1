// Undo Clear Table as a user meets it: Ctrl+Z with a button focused brings
// every row back, exactly, in front of the rows added since, until the next
// clear; in a text box Ctrl+Z undoes the typing and leaves the table alone.
#include "TableFixture.h"

namespace {

class TestTableUndo : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void undoClearTable();
    void textBoxKeepsItsOwnUndo();
};

// Clear Table, then Ctrl+Z with a button focused: every row back, exactly,
// with its record, in front of the rows added since; the next clear ends it.
void TestTableUndo::undoClearTable()
{
    addRows(28000);
    const QStringList before = listRows(window());
    m_form->BarrelList->GetWidget()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QApplication::clipboard()->text();

    click("clearTable");
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QWidget *button = window()->findChild<QWidget *>("buttonPrint");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listRows(window()), before);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // Once undone, a second Ctrl+Z changes nothing.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), 28000);

    // Rows added after a clear keep the undo: the cleared rows come back in
    // front of them, records and all.
    click("clearTable");
    type("textBoreSize", "7");
    click("ComputeBarrelWeight");
    click("hunterTaperOption");
    const QStringList added = listRows(window());
    QCOMPARE(added.size(), 2);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList addedCopied = QApplication::clipboard()->text().split('\n').mid(1);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listRows(window()), before + added);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied + addedCopied.join('\n'));
    QCOMPARE(list()->findChild<QAction *>("command-3")->isEnabled(), false);

    // Until the next clear: that one's undo brings back only its own rows.
    click("clearTable");
    click("ComputeBarrelWeight");
    click("clearTable");
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
}

// In a text box Ctrl+Z undoes the typing, and the cleared table stays clear.
void TestTableUndo::textBoxKeepsItsOwnUndo()
{
    click("ComputeBarrelWeight");
    click("clearTable");
    QLineEdit *bore = box("textBoreSize");
    bore->setFocus();
    bore->end(false);
    QTest::keyClick(bore, Qt::Key_5);
    QCOMPARE(bore->text(), ".3085");
    QTest::keyClick(bore, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bore->text(), ".308");
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // The menu's Undo is still there for the table.
    pressCommand(CalcForm::undoClearTable);
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
}

} // namespace

QTEST_MAIN(TestTableUndo)
#include "tst_table_undo.moc"
