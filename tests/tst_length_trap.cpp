// The lengths that disagree as a user meets them: a fresh form marks
// nothing; once a length is typed, the boxes whose lengths disagree are
// marked with a note saying how, while the chains still write what they
// always wrote; Edit > Make Lengths Agree sets the taper from barrel -
// cylinder and puts the user's flute length back, and Edit > Undo Typing
// (Ctrl+Alt+Z) takes back everything one edit and its chain changed.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList lengthBoxes{"textBarrelLength", "textCylLength", "textTaperLength", "textFluteLength"};
const QStringList allBoxes{"textBarrelLength", "textBoreSize",       "textThreadLength", "textCylLength",
                           "textTaperLength",  "textThreadDiameter", "textCylDiameter",  "textMuzDiameter",
                           "textNumFlutes",    "textFluteWidth",     "textFluteDepth",   "textFluteLength"};

const QString disagree = u"The lengths disagree: Barrel Length 26 in is not Cylinder Length + Taper Length, 5.0 + "
                         "22.0 = 27.0 in. Edit \u25b8 Make Lengths Agree sets Taper Length to 21.0 in."_s;

class TestLengthTrap : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_form.reset(); }
    void freshFormMarksNothing();
    void typedBarrelLengthIsMarked();
    void makeLengthsAgree_data();
    void makeLengthsAgree();
    void undoTypingTakesBackTheChain();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    std::unique_ptr<CalcForm> newForm() const
    {
        auto form = std::make_unique<CalcForm>();
        if (!form->Create(nullptr) || !showInFront(*form))
            return nullptr;
        return form;
    }
    QAction *editItem(const QString &text) const
    {
        for (QAction *action : window()->findChildren<QAction *>())
            if (action->text().section('\t', 0, 0).remove('&') == text)
                return action;
        return nullptr;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const QString &name : allBoxes)
            out << read(name);
        return out;
    }
    // The mark's note, as its tool tip shows it.
    QString note(const QString &name) const
    {
        QString tip = box(name)->toolTip();
        if (tip.startsWith("<p>"_L1) && tip.endsWith("</p>"_L1))
            tip = tip.mid(3, tip.size() - 7);
        return tip;
    }
    QTemporaryDir m_config;
    std::unique_ptr<CalcForm> m_form;
};

// Settings of the test's own: the units and material of a test running
// beside it reach no form here.
void TestLengthTrap::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestLengthTrap::init()
{
    m_form = newForm();
    QVERIFY(m_form);
}

void TestLengthTrap::freshFormMarksNothing()
{
    // The template's 27.0 against 5.0 + 19.0, and after a group's click.
    for (const QString &name : lengthBoxes)
        QCOMPARE(note(name), QString());
    QVERIFY(!editItem("Make Lengths Agree")->isEnabled());
    click("varmitTaperOption");
    for (const QString &name : lengthBoxes)
        QCOMPARE(note(name), QString());
}

// Group 2, "26" typed into Barrel Length: the chains as they are (the flute
// length cut at the keystroke "2", the taper left at 22.0), the boxes marked.
void TestLengthTrap::typedBarrelLengthIsMarked()
{
    click("varmitTaperOption");
    type("textBarrelLength", "26");
    QTest::keyClick(box("textBarrelLength"), Qt::Key_Return);
    QCOMPARE(read("textFluteLength"), u"  2.0"_s);
    QCOMPARE(read("textTaperLength"), u"22.0"_s);
    for (const QString &name : {u"textBarrelLength"_s, u"textCylLength"_s, u"textTaperLength"_s})
        QCOMPARE(note(name), disagree);
    QCOMPARE(note("textFluteLength"),
             u"Flute Length was changed from 27.0 to 2.0 while Barrel Length was typed. Edit \u25b8 Make Lengths "
             "Agree puts 27.0 back (no longer than the barrel)."_s);
    QVERIFY(editItem("Make Lengths Agree")->isEnabled());
    // The group's flute length, the whole barrel, is cut to the new barrel.
    editItem("Make Lengths Agree")->trigger();
    QCOMPARE(read("textTaperLength"), u"21.0"_s);
    QCOMPARE(read("textFluteLength"), u"26.00"_s);
}

void TestLengthTrap::makeLengthsAgree_data()
{
    QTest::addColumn<QString>("typed"); // the box typed into
    QTest::addColumn<QString>("text");
    QTest::newRow("barrel length typed") << "textBarrelLength" << "26";
    QTest::newRow("taper length typed") << "textTaperLength" << "21";
}

// Made to agree, the form is the barrel of 26 in with the user's flute
// length: the weight a form shows that reached it through the chains, the
// flute length typed last.
void TestLengthTrap::makeLengthsAgree()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    click("varmitTaperOption");
    type("textFluteLength", "18.0");
    type(typed, text);
    editItem("Make Lengths Agree")->trigger();
    QCOMPARE(read("textBarrelLength").trimmed(), typed == "textBarrelLength" ? u"26"_s : u"26.0"_s);
    QCOMPARE(read("textTaperLength").trimmed(), typed == "textBarrelLength" ? u"21.0"_s : u"21"_s);
    QCOMPARE(read("textFluteLength"), u"18.0"_s);
    for (const QString &name : lengthBoxes)
        QCOMPARE(note(name), QString());
    QVERIFY(!editItem("Make Lengths Agree")->isEnabled());
    click("ComputeBarrelWeight");
    const QString weight = read("BarrelWeightText");

    const std::unique_ptr<CalcForm> other = newForm();
    QVERIFY(other);
    QVERIFY(::click(*other, "varmitTaperOption"));
    QVERIFY(typeOver(*other, "textTaperLength", "21"));
    QVERIFY(typeOver(*other, "textFluteLength", "18.0"));
    QVERIFY(::click(*other, "ComputeBarrelWeight"));
    QCOMPARE(weight, boxOf(*other, "BarrelWeightText")->text());
    QCOMPARE(read("textMuzDiameter"), boxOf(*other, "textMuzDiameter")->text());
}

// Each keystroke is one edit: Ctrl+Alt+Z takes back what it and its chain
// changed in every box, the last first, down to the group's click; Make
// Lengths Agree is undone the same way.
void TestLengthTrap::undoTypingTakesBackTheChain()
{
    QVERIFY(!editItem("Undo Typing")->isEnabled());
    click("varmitTaperOption");
    const QStringList group = texts();
    type("textBarrelLength", "2");
    const QStringList two = texts();
    QTest::keyClicks(box("textBarrelLength"), "6");
    const QStringList typed = texts();
    editItem("Make Lengths Agree")->trigger();
    QVERIFY(texts() != typed);
    const int rows = m_form->BarrelList->GetCount();

    QWidget *button = control("ComputeBarrelWeight");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(texts(), typed);
    QCOMPARE(note("textTaperLength"), disagree);
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(texts(), two);
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(texts(), group);
    // The group's click, its five boxes at once, back to the template.
    QVERIFY(texts() != QStringList());
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    const std::unique_ptr<CalcForm> fresh = newForm();
    QVERIFY(fresh);
    QStringList template_;
    for (const QString &name : allBoxes)
        template_ << boxOf(*fresh, name)->text();
    QCOMPARE(texts(), template_);
    QVERIFY(!editItem("Undo Typing")->isEnabled());
    // Nothing is computed by an undo.
    QCOMPARE(m_form->BarrelList->GetCount(), rows);
}

} // namespace

QTEST_MAIN(TestLengthTrap)
#include "tst_length_trap.moc"
