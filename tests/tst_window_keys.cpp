// The form's keys in the windows it opens: Ctrl+D and Ctrl+G in the
// Results Table do what they do in the form; Ctrl+Q quits from the Results
// Table, Compare and Barrel Details.
#include "TableFixture.h"

namespace {

class TestWindowKeys : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void formKeysInTheResultsTable();
    void quitFromEachWindow_data();
    void quitFromEachWindow();

private:
    // Opens the window named `name` as a user would; it, shown and active.
    QWidget *openWindow(const QString &name);
};

QWidget *TestWindowKeys::openWindow(const QString &name)
{
    addRows(2);
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        return nullptr;
    if (name == "BarrelDetails"_L1)
        QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    else
        QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    if (name == "CompareRows"_L1) {
        m_form->CompareRows(0, 1);
    }
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible()) {
            top->activateWindow();
            if (QTest::qWaitForWindowActive(top))
                return top;
        }
    return nullptr;
}

void TestWindowKeys::formKeysInTheResultsTable()
{
    QWidget *table = openWindow("ResultsTable");
    QVERIFY(table);
    QTest::keyClick(table, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(m_form->Details());
    // Ctrl+G from the Results Table opens Find Dimension for Weight.
    table->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table));
    bool asked = false;
    ModalAnswers answers([&asked](QWidget *modal) {
        if (modal->objectName() != "findWeightDialog"_L1 || !modal->isVisible())
            return false;
        asked = true;
        modal->close();
        return true;
    });
    QTest::keyClick(table, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(asked);
}

void TestWindowKeys::quitFromEachWindow_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"ResultsTable", "CompareRows", "BarrelDetails"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowKeys::quitFromEachWindow()
{
    QFETCH(QString, name);
    QWidget *opened = openWindow(name);
    QVERIFY(opened);
    QTest::keyClick(opened, Qt::Key_Q, Qt::ControlModifier);
    // The form closes as File > Quit closes it: its window is gone.
    QTRY_VERIFY(!m_form->IsWindow());
}

} // namespace

QTEST_MAIN(TestWindowKeys)
#include "tst_window_keys.moc"
