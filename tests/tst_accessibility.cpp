// What a screen reader and the desktop learn about the program: the names the
// boxes and the results list announce, read back through the same accessible
// interfaces an assistive-technology bridge uses, and the name, desktop id
// and icon the running application presents while its caption stays its own.
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "FormDriver.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

const QString caption = QStringLiteral("Barrel Weight Calculator                  Quellmark");

QAccessibleInterface *accessible(QWidget *widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Every element below `node` in the accessibility tree, depth first.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i)) {
            visit(child);
            walk(child, visit);
        }
    }
}

// Runs the application's one object as the program does and, once its
// message loop runs, lets `look` see the main form before closing it.
struct RunObserver : WObject {
    std::function<void()> look;
    bool run(WObject *, WEventData *)
    {
        QTimer::singleShot(0, [this] {
            look();
            if (mainForm && mainForm->GetWidget())
                mainForm->GetWidget()->close();
        });
        return false;
    }
};

} // namespace

class TestAccessibility : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlsAnnounceWhatTheyHold_data();
    void controlsAnnounceWhatTheyHold();
    void noBoxOrListIsLeftUnnamed();
    void resultsAreReadRowByRow();
    void theWindowIsNamedByItsCaption();
    void theRunningProgramPresentsItselfToTheDesktop();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    std::unique_ptr<CalcForm> m_form;
};

void TestAccessibility::initTestCase()
{
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
}

void TestAccessibility::cleanupTestCase() { m_form.reset(); }

void TestAccessibility::controlsAnnounceWhatTheyHold_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("label"); // the label that names it, if any

    // The input boxes are named by the label that captions them.
    const auto edit = QAccessible::EditableText;
    QTest::newRow("barrel length") << "textBarrelLength" << "Barrel Length" << edit << "label_1";
    QTest::newRow("bore size") << "textBoreSize" << "Bore Size" << edit << "label_2";
    QTest::newRow("thread length") << "textThreadLength" << "Thread Length" << edit << "label_3";
    QTest::newRow("cylinder length") << "textCylLength" << "Cylinder Length" << edit << "label_4";
    QTest::newRow("taper length") << "textTaperLength" << "Taper Length" << edit << "label_5";
    QTest::newRow("thread diameter") << "textThreadDiameter" << "Thread Diameter" << edit << "label_6";
    QTest::newRow("cylinder diameter") << "textCylDiameter" << "Cylinder Diameter" << edit << "label_7";
    QTest::newRow("muzzle diameter") << "textMuzDiameter" << "Muzzle Diameter" << edit << "label_8";
    QTest::newRow("number of flutes") << "textNumFlutes" << "Number of Flutes" << edit << "label_9";
    QTest::newRow("flute width") << "textFluteWidth" << "Flute Width" << edit << "label_10";
    QTest::newRow("flute depth") << "textFluteDepth" << "Flute Depth" << edit << "label_11";
    QTest::newRow("flute length") << "textFluteLength" << "Flute Length" << edit << "label_12";
    // The result boxes carry the result their button computes.
    QTest::newRow("barrel weight") << "BarrelWeightText" << "Barrel weight" << edit << "";
    QTest::newRow("flute weight") << "FluteWeightText" << "Flute weight" << edit << "";
    QTest::newRow("barrel stiffness") << "stiffnessText" << "Barrel stiffness" << edit << "";
    // The results are a one-column table of rows, announced as such.
    QTest::newRow("results table") << "BarrelList" << "Results" << QAccessible::Table << "";
}

void TestAccessibility::controlsAnnounceWhatTheyHold()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, label);

    QAccessibleInterface *element = accessible(m_form->GetWidget()->findChild<QWidget *>(control));
    QVERIFY2(element, qPrintable(control));
    QCOMPARE(element->text(QAccessible::Name), name);
    QCOMPARE(element->role(), role);
    // The box says which label names it, and the label which box it names,
    // so a reader can go from one to the other.
    QStringList labelledBy;
    for (const auto &[other, relation] : element->relations(QAccessible::Label))
        labelledBy << other->object()->objectName();
    QCOMPARE(labelledBy, label.isEmpty() ? QStringList() : QStringList{label});
}

void TestAccessibility::noBoxOrListIsLeftUnnamed()
{
    // A box added to the form later must be named too, and no two may share
    // a name, or a reader could not tell them apart.
    QAccessibleInterface *window = accessible(m_form->GetWidget());
    QVERIFY(window);
    QSet<QString> names;
    QStringList unnamed;
    QStringList shared;
    int boxes = 0;
    walk(window, [&](QAccessibleInterface *element) {
        const QAccessible::Role role = element->role();
        if (role != QAccessible::EditableText && role != QAccessible::Table)
            return;
        ++boxes;
        const QString name = element->text(QAccessible::Name);
        if (name.isEmpty())
            unnamed << element->object()->objectName();
        else if (names.contains(name))
            shared << name;
        names.insert(name);
    });
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1String(", "))));
    // Twelve inputs, three results and the list: the walk saw the whole form.
    QCOMPARE(boxes, 16);
}

// A reader finds each result as a cell of the one column, reads it as the
// list holds it, finds it where it is drawn, and learns which is selected.
void TestAccessibility::resultsAreReadRowByRow()
{
    QWidget *window = m_form->GetWidget();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *list = qobject_cast<QAbstractItemView *>(control("BarrelList"));
    QLineEdit *threadLength = box("textThreadLength");
    QVERIFY(list && threadLength);
    for (const char *length : {"1.0", "2.0"}) {
        threadLength->setText(QLatin1String(length));
        click("ComputeBarrelWeight");
    }
    QCoreApplication::processEvents();

    QAccessibleInterface *table = accessible(list);
    QAccessibleTableInterface *rows = table->tableInterface();
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->columnCount(), 1);
    QCOMPARE(table->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface *cell = rows->cellAt(row, 0);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromStdString(m_form->BarrelList->GetString(row).str()));
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->indexOfChild(cell), row);
        const QRect drawn = list->visualRect(list->model()->index(row, 0));
        QCOMPARE(cell->rect(), QRect(list->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    QVERIFY(!rows->cellAt(2, 0));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(rows->selectedRows(), QList<int>{1});
    QVERIFY(rows->cellAt(1, 0)->state().selected);
    QVERIFY(!rows->cellAt(0, 0)->state().selected);

    m_form->BarrelList->Clear();
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(table->childCount(), 0);
}

void TestAccessibility::theWindowIsNamedByItsCaption()
{
    QAccessibleInterface *window = accessible(m_form->GetWidget());
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), caption);
    // An application's window, not a pane inside one.
    QCOMPARE(window->role(), QAccessible::Window);
    QVERIFY(window->parent());
    QCOMPARE(window->parent()->role(), QAccessible::Application);
}

void TestAccessibility::theRunningProgramPresentsItselfToTheDesktop()
{
    QString displayName;
    QString desktopFileName;
    bool iconDraws = false;
    QString title;
    RunObserver observer;
    observer.look = [&] {
        displayName = QGuiApplication::applicationDisplayName();
        desktopFileName = QGuiApplication::desktopFileName();
        // Drawing it, not just naming a file.
        iconDraws = !QApplication::windowIcon().pixmap(32, 32).isNull();
        if (mainForm && mainForm->GetWidget()) {
            title = mainForm->GetWidget()->windowTitle();
            iconDraws = iconDraws && !mainForm->GetWidget()->windowIcon().pixmap(32, 32).isNull();
        }
    };
    // In front of the application's own run handler, which reports the
    // event handled and so would be the last to see it.
    theApplication.RunEvent.Disconnect(&theApplication, &ApplicationClass::ApplicationClass_Run);
    theApplication.RunEvent.Connect(&observer, &RunObserver::run);
    theApplication.RunEvent.Connect(&theApplication, &ApplicationClass::ApplicationClass_Run);
    int argc = 1;
    char name[] = "tst_accessibility";
    char *argv[] = {name, nullptr};
    const int code = theApplication.Run(argc, argv);
    theApplication.RunEvent.Disconnect(&observer, &RunObserver::run);

    QCOMPARE(code, 0);
    QCOMPARE(displayName, QStringLiteral("Barrel Weight Calculator"));
    QCOMPARE(desktopFileName, QStringLiteral("com.example.quellmark.BarrelWeightCalculator"));
    QVERIFY(iconDraws);
    // The name is given as the application name, so the platform adds
    // nothing to the window's caption.
    QCOMPARE(title, caption);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
