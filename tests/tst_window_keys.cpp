// The form's keys in the windows it opens: Ctrl+D and Ctrl+G in the
// Results Table do what they do in the form; Ctrl+Q quits from the Results
// Table, Compare and Barrel Details. Escape and Ctrl+W close each of them,
// and only it; Escape in an open note editor cancels the edit alone.
#include "ResultsView.h"
#include "TableFixture.h"

#include <QPointer>
#include <QTableView>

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
    void closeKeysCloseEachWindow_data();
    void closeKeysCloseEachWindow();
    void closeKeysLeaveTheForm_data();
    void closeKeysLeaveTheForm();
    void escapeInANoteCancelsTheEditOnly();

private:
    // Opens the window named `name` as a user would; it, shown and active.
    QWidget *openWindow(const QString &name);
    static bool activate(QWidget *top);
};

// The toolkit counts a window active while the window it belongs to is
// (qWaitForWindowActive returns at once), but keys go to the application's
// active window: `top` is waited for until it is that one.
bool TestWindowKeys::activate(QWidget *top)
{
    top->activateWindow();
    return QTest::qWaitFor([top] { return QApplication::activeWindow() == top; });
}

QWidget *TestWindowKeys::openWindow(const QString &name)
{
    addRows(2);
    if (!activate(window()))
        return nullptr;
    if (name == "BarrelDetails"_L1)
        QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    else
        QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    if (name == "CompareRows"_L1) {
        m_form->CompareRows(0, 1);
    }
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return activate(top) ? top : nullptr;
    return nullptr;
}

void TestWindowKeys::formKeysInTheResultsTable()
{
    QWidget *table = openWindow("ResultsTable");
    QVERIFY(table);
    QTest::keyClick(table, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(m_form->Details());
    // Ctrl+G from the Results Table opens Find Dimension for Weight.
    QVERIFY(activate(table));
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

void TestWindowKeys::closeKeysCloseEachWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char *name : {"ResultsTable", "CompareRows", "BarrelDetails"}) {
        QTest::addRow("%s, Escape", name) << QString::fromLatin1(name) << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("%s, Ctrl+W", name) << QString::fromLatin1(name) << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
}

void TestWindowKeys::closeKeysCloseEachWindow()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const QPointer<QWidget> opened = openWindow(name);
    QVERIFY(opened);
    // The key goes where the user's goes: to the control that has the focus.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->window(), opened.data());
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!opened || !opened->isVisible());
    // Only that window: the form stays, and the window opens again.
    QVERIFY(m_form->IsWindow());
    QVERIFY(window()->isVisible());
    if (name == "BarrelDetails"_L1)
        QVERIFY(!m_form->Details());
    QVERIFY(openWindow(name));
}

void TestWindowKeys::closeKeysLeaveTheForm_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

// The main window is no secondary window: neither key closes it, nor a
// window it opened that is not the active one.
void TestWindowKeys::closeKeysLeaveTheForm()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const QPointer<QWidget> table = openWindow("ResultsTable");
    QVERIFY(table);
    QVERIFY(activate(window()));
    QWidget *box = window()->findChild<QWidget *>("textBarrelLength");
    QVERIFY(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(m_form->IsWindow());
    QVERIFY(window()->isVisible());
    QVERIFY(table && table->isVisible());
}

void TestWindowKeys::escapeInANoteCancelsTheEditOnly()
{
    const QPointer<QWidget> table = openWindow("ResultsTable");
    QVERIFY(table);
    QTableView *view = resultsView();
    QVERIFY(view);
    const int note = headings(view).indexOf("Note");
    QVERIFY(note >= 0);
    view->setCurrentIndex(view->model()->index(1, note));
    QTest::keyClick(view, Qt::Key_F2);
    const QPointer<QLineEdit> editor = view->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor.data());
    QTest::keyClicks(editor, "half typed");
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!editor || !editor->isVisible());
    QVERIFY(table->isVisible());
    QCOMPARE(view->model()->index(1, note).data().toString(), QString());
    // With the edit gone, the next Escape closes the window.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused && focused->window() == table.data());
    QTest::keyClick(focused, Qt::Key_Escape);
    QTRY_VERIFY(!table->isVisible());
    QVERIFY(m_form->IsWindow());
}

} // namespace

QTEST_MAIN(TestWindowKeys)
#include "tst_window_keys.moc"
