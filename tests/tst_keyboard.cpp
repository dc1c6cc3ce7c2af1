// The window from the keyboard alone: Tab through every control in reading
// order, typing into each box, the barrel groups by the arrow keys, Enter
// and Space, and the table's keys wherever the focus is.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Closes whatever comes up modally and keeps its title, so that a key that
// opens a dialog shows which.
class ModalCloser {
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_titles << modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    const QStringList &titles() const { return m_titles; }

private:
    QTimer m_timer;
    QStringList m_titles;
};

// The Tab stops in the order Tab visits them, from the first box on.
// Flute on sits on the Flute Parameters caption line, above the four flute
// boxes: it comes before them.
const QStringList tabOrder = {"textBarrelLength",  "textBoreSize",      "textThreadLength",
                              "textCylLength",     "textTaperLength",   "textThreadDiameter",
                              "textCylDiameter",   "textMuzDiameter",   "FlutingOnCheckBox",
                              "textNumFlutes",     "textFluteWidth",    "textFluteDepth",
                              "textFluteLength",   "maxHeavyVarmitTaperOption", "ComputeBarrelWeight",
                              "FluteWeight",       "computeStiffness",  "clearTable",
                              "buttonPrint",       "BarrelList"};

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabVisitsEveryControlInReadingOrder();
    void typingIntoEachBoxOnTheWay();
    void arrowKeysWithinTheBarrelGroups();
    void enterAndSpace_data();
    void enterAndSpace();
    void tableKeysWhereverTheFocusIs_data();
    void tableKeysWhereverTheFocusIs();

private:
    CalcForm *m_form = nullptr;
    template <class W = QWidget>
    W *item(const QString &name) const
    {
        return m_form->GetWidget()->findChild<W *>(name);
    }
    int rows() const { return m_form->BarrelList->GetCount(); }
    void press(const QString &name, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(item(name), Qt::Key(key), modifiers);
    }
};

void TestKeyboard::init()
{
    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestKeyboard::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestKeyboard::tabVisitsEveryControlInReadingOrder()
{
    item(tabOrder.first())->setFocus();
    QCOMPARE(focusName(), tabOrder.first());
    QStringList forward;
    for (qsizetype i = 0; i < tabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusName();
    }
    QCOMPARE(forward, tabOrder.mid(1) + tabOrder.mid(0, 1));

    QStringList backward;
    for (qsizetype i = 0; i < tabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focusName();
    }
    QStringList reversed(tabOrder.rbegin(), tabOrder.rend());
    QCOMPARE(backward, reversed);
    // Tab only moves the focus: no row, nothing pressed.
    QCOMPARE(rows(), 0);
}

// Each box reached by Tab takes what is typed, replacing its text (a box
// entered by Tab has its text selected), and Enter then computes from the
// texts typed.
void TestKeyboard::typingIntoEachBoxOnTheWay()
{
    const QStringList typed = {"30.0", ".300", "1.5", "6.0", "20.0", "1.1", "1.3", ".9", "8", ".2", ".1", "15.0"};
    // From the list, the last stop, Tab goes round to the first box.
    item("BarrelList")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QStringList boxes = tabOrder.mid(0, tabOrder.indexOf("textFluteLength") + 1);
    boxes.removeOne("FlutingOnCheckBox");
    int passedOver = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // Flute on, between the barrel's boxes and the flutes', is passed over.
        if (focusName() == "FlutingOnCheckBox") {
            ++passedOver;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(box, qPrintable(focusName()));
        QCOMPARE(box->objectName(), boxes[i]);
        QTest::keyClicks(box, typed[i]);
        QCOMPARE(box->text(), typed[i]);
        if (i + 1 < typed.size())
            QTest::keyClick(box, Qt::Key_Tab);
    }
    QCOMPARE(passedOver, 1);
    QCOMPARE(focusName(), "textFluteLength");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(rows(), 1);
    // The row holds the typed texts of the boxes no other box rewrites (the
    // lengths keep each other consistent, and the muzzle follows the taper).
    const QStringList fields = QString::fromStdString(m_form->TableText(false)).split('\n').value(1).split('\t');
    for (const int box : {1, 2, 5, 6, 7, 8, 9, 10, 11})
        QCOMPARE(fields.value(box), typed[box]);
}

void TestKeyboard::arrowKeysWithinTheBarrelGroups()
{
    item("textFluteLength")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), "maxHeavyVarmitTaperOption");
    // With none selected, Down moves the focus only; Space selects.
    press("maxHeavyVarmitTaperOption", Qt::Key_Down);
    QCOMPARE(focusName(), "varmitTaperOption");
    QCOMPARE(rows(), 0);
    press("varmitTaperOption", Qt::Key_Space);
    QVERIFY(item<QRadioButton>("varmitTaperOption")->isChecked());
    QCOMPARE(rows(), 1);
    // From a selected one, Down selects the next, which computes its row.
    press("varmitTaperOption", Qt::Key_Down);
    QCOMPARE(focusName(), "hunterTaperOption");
    QVERIFY(item<QRadioButton>("hunterTaperOption")->isChecked());
    QCOMPARE(rows(), 2);
    // The group is one stop: Tab leaves it, Shift+Tab comes back to the
    // selected button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), "ComputeBarrelWeight");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), "hunterTaperOption");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), "textFluteLength");
}

void TestKeyboard::enterAndSpace_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rows"); // after one row added before the key
    QTest::addColumn<QString>("box"); // a result box the key fills, or empty

    QTest::newRow("Enter in an input box computes") << "textBoreSize" << int(Qt::Key_Return) << 2 << "BarrelWeightText";
    QTest::newRow("keypad Enter in a flute box computes")
        << "textFluteLength" << int(Qt::Key_Enter) << 2 << "BarrelWeightText";
    QTest::newRow("Enter in a result box computes") << "stiffnessText" << int(Qt::Key_Return) << 2 << "BarrelWeightText";
    QTest::newRow("Enter on the list computes") << "BarrelList" << int(Qt::Key_Return) << 2 << "BarrelWeightText";
    QTest::newRow("Enter on Flute on computes, leaving it unchecked")
        << "FlutingOnCheckBox" << int(Qt::Key_Return) << 2 << "BarrelWeightText";
    QTest::newRow("Enter on a barrel group computes, selecting none")
        << "maxHeavyVarmitTaperOption" << int(Qt::Key_Return) << 2 << "BarrelWeightText";
    QTest::newRow("Enter presses a focused button") << "FluteWeight" << int(Qt::Key_Return) << 1 << "FluteWeightText";
    QTest::newRow("Space presses a focused button") << "computeStiffness" << int(Qt::Key_Space) << 1 << "stiffnessText";
    QTest::newRow("Enter on Clear Table clears") << "clearTable" << int(Qt::Key_Return) << 0 << "";
    QTest::newRow("Space on Compute Barrel Weight") << "ComputeBarrelWeight" << int(Qt::Key_Space) << 2
                                                   << "BarrelWeightText";
    QTest::newRow("Space on Flute on checks it and computes") << "FlutingOnCheckBox" << int(Qt::Key_Space) << 2
                                                             << "BarrelWeightText";
}

void TestKeyboard::enterAndSpace()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, rows);
    QFETCH(QString, box);
    clickOn(item("ComputeBarrelWeight"));
    QCOMPARE(this->rows(), 1);
    for (const char *result : {"BarrelWeightText", "FluteWeightText", "stiffnessText"})
        item<QLineEdit>(result)->clear();
    item(focus)->setFocus();
    QCOMPARE(focusName(), focus);
    press(focus, key);
    QCOMPARE(this->rows(), rows);
    for (const char *result : {"BarrelWeightText", "FluteWeightText", "stiffnessText"}) {
        if (box.isEmpty() || box == result)
            continue;
        // Compute Barrel Weight fills all three; the other buttons only
        // their own.
        if (box == "BarrelWeightText")
            QVERIFY2(!item<QLineEdit>(result)->text().isEmpty(), result);
        else if (focus != result)
            QVERIFY2(item<QLineEdit>(result)->text().isEmpty(), result);
    }
    if (!box.isEmpty())
        QVERIFY(!item<QLineEdit>(box)->text().isEmpty());
    const bool checked = focus == "FlutingOnCheckBox" && key == Qt::Key_Space;
    QCOMPARE(item<QAbstractButton>("FlutingOnCheckBox")->isChecked(), checked);
    for (const char *group : {"maxHeavyVarmitTaperOption", "varmitTaperOption"})
        QVERIFY(!item<QAbstractButton>(group)->isChecked());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestKeyboard::tableKeysWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("textBox");
    const std::pair<const char *, bool> places[] = {
        {"textBoreSize", true},          {"BarrelWeightText", true},  {"FlutingOnCheckBox", false},
        {"maxHeavyVarmitTaperOption", false}, {"ComputeBarrelWeight", false}, {"buttonPrint", false},
        {"BarrelList", false}};
    for (const auto &[name, textBox] : places)
        QTest::addRow("focus on %s", name) << QString(name) << textBox;
}

void TestKeyboard::tableKeysWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(bool, textBox);
    clickOn(item("ComputeBarrelWeight"));
    clickOn(item("FlutingOnCheckBox"));
    QCOMPARE(rows(), 2);
    auto *list = item<QAbstractItemView>("BarrelList");
    list->setCurrentIndex(list->model()->index(1, 0));
    const QString table = QString::fromStdString(m_form->TableText(false));
    QWidget *focused = item(focus);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    auto *edit = qobject_cast<QLineEdit *>(focused);
    if (edit)
        edit->selectAll();

    // Copy All Rows: the whole table, from anywhere.
    QApplication::clipboard()->clear();
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), table);
    QCOMPARE(QApplication::focusWidget(), focused);

    // Copy: the selected row, but in a text box its selected text.
    QApplication::clipboard()->clear();
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    const QString row = QString::fromStdString(m_form->BarrelList->GetString(1).str());
    QCOMPARE(QApplication::clipboard()->text(), textBox ? edit->text() : row);

    // Undo Clear Table, but in a text box the box's own undo.
    clickOn(item("clearTable"));
    QCOMPARE(rows(), 0);
    focused->setFocus();
    if (edit) {
        edit->selectAll();
        QTest::keyClicks(edit, "7");
    }
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(), textBox ? 0 : 2);
    if (edit)
        QVERIFY(edit->text() != "7");

    // Save Table As... and Print Page open their dialogs from anywhere (Save
    // Table As with rows to save).
    if (rows() == 0)
        clickOn(item("ComputeBarrelWeight"));
    const int rowsBefore = rows();
    QCOMPARE(rowsBefore, textBox ? 1 : 2);
    ModalCloser closer;
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(closer.titles().size(), 1, 10000);
    QCOMPARE(closer.titles().value(0), "Save Table As");
#ifndef Q_OS_WIN
    // Back in front once the dialog is gone, as for the user.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(showInFront(*m_form));
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(closer.titles().size(), 2, 10000);
#endif
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // Neither dialog changed the table.
    QCOMPARE(rows(), rowsBefore);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
