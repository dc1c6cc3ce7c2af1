// The form's life as the user and the application see it: the state right
// after creation, the synchronous change events the handlers rely on, and the
// destruction that leaves a form object without controls.
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "EventSpy.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Looks a control up by its object name anywhere below the form's window. It yields null when no
// child of that name has the type asked for, so a wrong name or a wrong Widget type ends in a null
// pointer, which several callers dereference unchecked.
template <class Widget>
Widget *item(CalcForm &form, const char *name)
{
    return form.GetWidget()->findChild<Widget *>(QLatin1String(name));
}

} // namespace

// QTest runs the private slots in the order they are declared, initTestCase before the others, and
// calls a slot with the _data suffix to fill the table for the test it is named after. The tests
// make forms of their own, so a text typed or a window closed in one does not reach the next. The
// class has to stay outside the unnamed namespace: the resource macros used in its methods declare
// functions that would otherwise be looked for inside that namespace.
class TestForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aMissingTemplateItemFailsTheCreation();
    void startsWithTheTemplateTexts_data();
    void startsWithTheTemplateTexts();
    void startsWithNothingSelectedOrComputed();
    void eachBoxIsCaptionedByItsName();
    void everyMemberIsNamedAfterItsControl();
    void settingATextRunsItsHandlerBeforeReturning();
    void boxesWithoutHandlerRunNothing();
    void exactlyTheWiredEventsReachTheForm();
    void oneKeystrokeIsOneChange();
    void closingDestroysControlsButKeepsTheForm();
    void closingAFormThatIsNotMainDoesNotQuit();
};

void TestForm::initTestCase()
{
    // The broken template is brought in only where a test asks for it.
    Q_CLEANUP_RESOURCE(broken_dialogs);
}

void TestForm::aMissingTemplateItemFailsTheCreation()
{
    // The good template goes out before the broken one comes in, so the creations below can find
    // only the broken one.
    Q_CLEANUP_RESOURCE(dialogs);
    Q_INIT_RESOURCE(broken_dialogs);
    CalcForm form;
    EventSpy createRaised(form.CreateEvent);
    const bool created = form.Create(nullptr);
    // The same failure through the application's own entry point, which has to answer null rather
    // than hand out a form without a window.
    CalcForm *viaApplication = CreateMainForm();
    // The resources are put back before the first check. A failing QVERIFY returns from the
    // function at once, and the tests after this one would then start without the good template.
    Q_CLEANUP_RESOURCE(broken_dialogs);
    Q_INIT_RESOURCE(dialogs);

    QVERIFY(!created);
    // The template was found; the window was refused for the item it lacks.
    QCOMPARE(createRaised.count(), 1);
    QVERIFY(!form.IsWindow());
    // What was allocated before the failure has been released again.
    QVERIFY(allMembersNull(form));
    QVERIFY(viaApplication == nullptr);
    // A failed creation must not leave a main form behind; the last test also starts from mainForm
    // being null.
    QVERIFY(mainForm == nullptr);
}

void TestForm::startsWithTheTemplateTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const std::pair<const char *, const char *> texts[] = {
        {"textBarrelLength", "27.0"}, {"textBoreSize", ".308"},     {"textThreadLength", "1.0"},
        {"textCylLength", "5.0"},     {"textTaperLength", "19.0"},  {"textThreadDiameter", "1.00"},
        {"textCylDiameter", "1.20"},  {"textMuzDiameter", ".825"},  {"textNumFlutes", "6"},
        {"textFluteWidth", ".219"},   {"textFluteDepth", ".125"},   {"textFluteLength", "18.0"},
        {"BarrelWeightText", ""},     {"FluteWeightText", ""},      {"stiffnessText", ""},
    };
    // The row carries the box's name, so a failure tells which box differs.
    for (const auto &[name, text] : texts)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text);
}

void TestForm::startsWithTheTemplateTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    auto *box = form.GetWidget()->findChild<QLineEdit *>(name);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    // This holds for the three result boxes too: they start empty but accept typing like the
    // others.
    QVERIFY(!box->isReadOnly());
    QVERIFY(box->isEnabled());
}

// The labels are the template's and the box names calc's (the details page,
// the table file's headers): they must not drift apart.
void TestForm::eachBoxIsCaptionedByItsName()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (const calc::BoxRow &row : calc::boxTable) {
        // Boxes are counted from 0 and labels from 1, so box 0 is captioned by label_1.
        const QString label = QStringLiteral("label_%1").arg(row.box + 1);
        QLabel *caption = item<QLabel>(form, qPrintable(label));
        QVERIFY2(caption, qPrintable(label));
        // The length is passed along with the pointer, so the name need not end in a null
        // character.
        QCOMPARE(caption->text(), QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
    }
}

void TestForm::startsWithNothingSelectedOrComputed()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QWidget *window = form.GetWidget();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Barrel Weight Calculator                  Quellmark"));
    QCOMPARE(window->objectName(), QStringLiteral("CalcForm"));
    for (QRadioButton *option : window->findChildren<QRadioButton *>())
        QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
    QVERIFY(!item<QCheckBox>(form, "FlutingOnCheckBox")->isChecked());
    QVERIFY(listRows(form.GetWidget()).isEmpty());
    QCOMPARE(item<QPushButton>(form, "clearTable")->text(), QStringLiteral("Clear Table ->"));
    QCOMPARE(item<QLabel>(form, "label_13")->text(), QStringLiteral("Quellmark"));
    // No handler has run: the members still hold their starting values.
    QCOMPARE(form.barrelLength, 27.0);
    // The taper box shows 19.0 at this point while the member is still 0.0: creating the form does
    // not copy the boxes into the members.
    QCOMPARE(form.taperRate, 0.0);
    QCOMPARE(form.taperLength, 0.0);
    QCOMPARE(form.muzDiameter, 0.0);
    QCOMPARE(form.fluteVolume, 0.0);
    QCOMPARE(form.deflection, 0.0);
    QVERIFY(form.barrelLengthStr.IsEmpty());
    QVERIFY(form.deflectionStr.IsEmpty());
    QVERIFY(form.pageText.IsEmpty());
}

void TestForm::everyMemberIsNamedAfterItsControl()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    const std::vector<WWindow *> controls = form.Controls();
    // Checked before the loop, which runs to controls.size() while indexing names: a 44th control
    // would read past the 43 names. A control added to the form needs its name added below, at the
    // same position.
    QCOMPARE(controls.size(), std::size_t(43));
    const char *names[] = {
        "groupBarrelParams", "groupBarrelTypes", "groupFlute", "BarrelList", "textBarrelLength",
        "textBoreSize", "textThreadLength", "textCylLength", "textTaperLength", "textThreadDiameter",
        "textCylDiameter", "textMuzDiameter", "textNumFlutes", "textFluteWidth", "textFluteDepth",
        "textFluteLength", "maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
        "straightTaperOption", "nonstandardTaperOption", "ComputeBarrelWeight", "FluteWeight",
        "BarrelWeightText", "FluteWeightText", "FlutingOnCheckBox", "label_1", "label_2", "label_3",
        "label_4", "label_5", "label_6", "label_7", "label_8", "label_9", "label_10", "label_11",
        "label_12", "clearTable", "label_13", "stiffnessText", "computeStiffness", "buttonPrint"};
    // Compares by position, so two controls swapped in Controls() fail here even though both names
    // exist.
    for (std::size_t i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->GetWidget()->objectName(), QString::fromLatin1(names[i]));
    // The loop sees only the list; these two lines tie the named members themselves to the widgets
    // in the window.
    QCOMPARE(form.textCylLength->GetWidget(), item<QWidget>(form, "textCylLength"));
    QCOMPARE(form.buttonPrint->GetWidget(), item<QWidget>(form, "buttonPrint"));
    QVERIFY(form.printDialog);
}

void TestForm::settingATextRunsItsHandlerBeforeReturning()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.textCylLength->SetText("7.0");
    // The cylinder handler has already rewritten the taper box (27 - 7).
    QCOMPARE(item<QLineEdit>(form, "textTaperLength")->text(), QStringLiteral(" 20.0"));
    // The same text again still runs the handler, which writes the taper box
    // again (with its unchanged text), and so on down the chain.
    EventSpy cylinder(form.textCylLength->ChangeEvent);
    // Both spies are attached after the first SetText, so they count only the two repeats. The
    // test never writes the taper box itself: its two changes come from the cylinder handler, one
    // for each run.
    EventSpy taper(form.textTaperLength->ChangeEvent);
    form.textCylLength->SetText("7.0");
    form.textCylLength->SetText("7.0");
    QCOMPARE(cylinder.count(), 2);
    QCOMPARE(taper.count(), 2);
    QCOMPARE(item<QLineEdit>(form, "textTaperLength")->text(), QStringLiteral(" 20.0"));
}

void TestForm::exactlyTheWiredEventsReachTheForm()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // The wiring table, in its order.
    const QStringList wired = {"textBarrelLength", "textCylLength", "textTaperLength", "textNumFlutes",
                               "textFluteWidth", "textFluteDepth", "textFluteLength",
                               "maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                               "straightTaperOption", "nonstandardTaperOption", "ComputeBarrelWeight",
                               "FluteWeight", "FlutingOnCheckBox", "clearTable", "computeStiffness",
                               "buttonPrint"};
    // Whether the control's one event reaches a handler; a control without
    // an event (a label, a group, the list) reaches none.
    const auto connectedNames = [&form] {
        QStringList names;
        for (WWindow *control : form.Controls()) {
            // A control is at most one of the two kinds, and the cast to the other gives null.
            // Option buttons and the check box are caught by the button base class, as the
            // expected list shows.
            const auto *box = dynamic_cast<WTextBox *>(control);
            const auto *button = dynamic_cast<WButtonBase *>(control);
            if ((box && box->ChangeEvent.IsConnected()) || (button && button->ClickEvent.IsConnected()))
                names << QString::fromStdString(control->GetName());
        }
        // The names come in the order of Controls(), so the comparisons below check the order as
        // well as the set.
        return names;
    };
    QCOMPARE(connectedNames(), wired);
    // Disconnecting has to empty the list completely, and connecting again has to bring back the
    // same controls.
    form.ConnectControlHandlers(false);
    QCOMPARE(connectedNames(), QStringList());
    form.ConnectControlHandlers(true);
    QCOMPARE(connectedNames(), wired);
}

void TestForm::boxesWithoutHandlerRunNothing()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (const char *name : {"textBoreSize", "textThreadLength", "textThreadDiameter", "textCylDiameter",
                             "textMuzDiameter", "BarrelWeightText"}) {
        QLineEdit *box = item<QLineEdit>(form, name);
        box->setFocus();
        // The key lands behind the existing text: .825 becomes .8259, and the empty weight box
        // becomes 9.
        QTest::keyClicks(box, QStringLiteral("9"));
    }
    // The bore box has changed, yet its member keeps the starting value, as no handler has read
    // the box.
    QCOMPARE(form.boreSize, 0.0);
    QCOMPARE(form.cylDiameter, 0.0);
    QCOMPARE(item<QLineEdit>(form, "textMuzDiameter")->text(), QStringLiteral(".8259"));
    QCOMPARE(item<QLineEdit>(form, "BarrelWeightText")->text(), QStringLiteral("9"));
    QCOMPARE(item<QLineEdit>(form, "textTaperLength")->text(), QStringLiteral("19.0"));
    QVERIFY(form.barrelLengthStr.IsEmpty());
    QVERIFY(listRows(form.GetWidget()).isEmpty());
}

void TestForm::oneKeystrokeIsOneChange()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    EventSpy counter(form.textNumFlutes->ChangeEvent);
    QLineEdit *box = item<QLineEdit>(form, "textNumFlutes");
    box->setFocus();
    // Puts the cursor behind the last character with nothing selected, so that Backspace removes
    // the 6 and the box is empty before the 8 arrives.
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("8"));
    // One change to the empty text and one to 8, so the handler also runs on an empty box.
    QCOMPARE(counter.count(), 2);
    // Each change ran the flute computation.
    QCOMPARE(item<QLineEdit>(form, "FluteWeightText")->text(), QStringLiteral("  0.88 lbs."));
}

void TestForm::closingDestroysControlsButKeepsTheForm()
{
    auto *form = new CalcForm;
    QVERIFY(form->Create(nullptr));
    // A QPointer turns null when its widget is destroyed, which lets the test watch the deletion
    // without touching freed memory.
    QPointer<QWidget> window = form->GetWidget();
    QPointer<QWidget> list = item<QWidget>(*form, "BarrelList");
    window->close();
    // Checked straight after close(), before any event loop turns: the form lets go of its window
    // and controls at once.
    QVERIFY(!form->IsWindow());
    QVERIFY(allMembersNull(*form));
    // The widgets themselves may be deleted later, from the event loop, so this check keeps
    // turning the loop until both are gone.
    QTRY_VERIFY(window.isNull() && list.isNull());
    // The numeric state survives the window.
    QCOMPARE(form->barrelLength, 27.0);
    delete form; // deletes no control a second time
}

void TestForm::closingAFormThatIsNotMainDoesNotQuit()
{
    // The precondition of the test: with no main form set, the form made below cannot be taken for
    // it.
    QVERIFY(mainForm == nullptr);
    CalcForm other;
    QVERIFY(other.Create(nullptr));
    QEventLoop loop;
    // A quit request would end the loop with 0 before the timer ends it with 7.
    QTimer::singleShot(0, other.GetWidget(), [&other] { other.GetWidget()->close(); });
    // Starts counting together with the close, which leaves a quit request about 200 ms to arrive
    // first.
    QTimer::singleShot(200, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
    // Shows that the close did happen inside the loop; without this, a 7 could also mean that
    // nothing was closed.
    QVERIFY(!other.IsWindow());
}

// Supplies main() with the QApplication that the forms' widgets need.
QTEST_MAIN(TestForm)
#include "tst_form.moc"
