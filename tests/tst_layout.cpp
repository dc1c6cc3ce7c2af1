// The window as laid out from its template: places in dialog units of the
// form font, fonts and colours per control, tab stops and the default
// button, the one group of option buttons, centring, and a layout that
// resizing leaves alone.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

QStringList focusWalk(Qt::KeyboardModifiers modifiers, int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        names << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

} // namespace

class TestLayout : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlsSitAtTheirTemplatePlaces_data();
    void controlsSitAtTheirTemplatePlaces();
    void clientAreaIsTheTemplateSize();
    void fontsAndColoursPerControl_data();
    void fontsAndColoursPerControl();
    void companyLabelIsCentredWithABorder();
    void tabStopsAreTheInputsGroupsButtonsAndList();
    void clickedBoxesStillTakeFocus();
    void optionButtonsAreOneGroup();
    void computeIsTheDefaultButtonAndNoHorizontalScrollBar();
    void formIsCentredOnTheWorkArea();
    void resizingMovesNoControl();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    template <class W = QWidget>
    W *item(const char *name) const
    {
        return qobject_cast<W *>(control(QLatin1String(name)));
    }
    // The client area the controls are placed in, below the menu bar.
    QWidget *client() const { return item("textBarrelLength")->parentWidget(); }

    CalcForm *m_form = nullptr;
    QWidget *m_window = nullptr;
};

void TestLayout::initTestCase()
{
    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    m_window = m_form->GetWidget();
    QVERIFY(showInFront(*m_form));
}

void TestLayout::cleanupTestCase() { delete m_form; }

// The form font, 8-point DejaVu Sans at 96 dots per inch, has base units of
// 7 x 13 pixels (its 52 letters are 342 pixels wide): a dialog unit is 7/4
// of a pixel across and 13/8 down, halves rounded away from zero.
void TestLayout::controlsSitAtTheirTemplatePlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("compute button") << "ComputeBarrelWeight" << QRect(140, 5, 90, 20) << QRect(245, 8, 158, 33);
    QTest::newRow("results list") << "BarrelList" << QRect(295, 5, 135, 215) << QRect(516, 8, 236, 349);
    QTest::newRow("company label") << "label_13" << QRect(295, 225, 135, 25) << QRect(516, 366, 236, 41);
    QTest::newRow("flute length box") << "textFluteLength" << QRect(215, 135, 45, 15) << QRect(376, 219, 79, 24);
    QTest::newRow("narrower thread length box")
        << "textThreadLength" << QRect(80, 50, 46, 15) << QRect(140, 81, 81, 24);
    QTest::newRow("last barrel group")
        << "nonstandardTaperOption" << QRect(15, 230, 210, 15) << QRect(26, 374, 368, 24);
    QTest::newRow("flute group frame") << "groupFlute" << QRect(140, 80, 130, 80) << QRect(245, 130, 228, 130);
    QTest::newRow("print button") << "buttonPrint" << QRect(235, 200, 55, 20) << QRect(411, 325, 96, 33);
}

void TestLayout::controlsSitAtTheirTemplatePlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(QFontInfo(m_window->font()).family(), QStringLiteral("DejaVu Sans"));
    QWidget *placed = control(name);
    QVERIFY(placed);
    QCOMPARE(placed->geometry(), pixels);
}

void TestLayout::clientAreaIsTheTemplateSize()
{
    // 435 x 253 dialog units, below the menu bar; the window is the two.
    QCOMPARE(client()->size(), QSize(761, 411));
    auto *bar = m_window->findChild<QMenuBar *>();
    QVERIFY(bar);
    QVERIFY(bar->height() > 0);
    QCOMPARE(client()->pos(), QPoint(0, bar->height()));
    QCOMPARE(bar->geometry(), QRect(0, 0, 761, bar->height()));
    QCOMPARE(m_window->size(), QSize(761, 411 + bar->height()));
    // The form font is the regular 8-point dialog font.
    QCOMPARE(m_window->font().pointSizeF(), 8.0);
    QVERIFY(!m_window->font().bold());
}

void TestLayout::fontsAndColoursPerControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("infoBackground");
    const QColor darkBlue(0, 64, 128);
    const QColor navy(0, 0, 128);
    const QColor plain = QApplication::palette().color(QPalette::Text);
    QTest::newRow("barrel length: info colours") << "textBarrelLength" << 9.0 << true << darkBlue << true;
    QTest::newRow("taper length: default colours") << "textTaperLength" << 9.0 << true << plain << false;
    QTest::newRow("flute box: dark blue text") << "textNumFlutes" << 9.0 << true << darkBlue << false;
    QTest::newRow("barrel weight: navy") << "BarrelWeightText" << 9.0 << true << navy << true;
    QTest::newRow("stiffness: smaller font") << "stiffnessText" << 8.0 << true << navy << true;
    QTest::newRow("results list") << "BarrelList" << 8.0 << true << darkBlue << true;
    QTest::newRow("option keeps the form font") << "hunterTaperOption" << 8.0 << false << plain << false;
    QTest::newRow("label keeps the form font") << "label_7" << 8.0 << false << plain << false;
}

void TestLayout::fontsAndColoursPerControl()
{
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QColor, text);
    QFETCH(bool, infoBackground);
    QWidget *styled = control(name);
    QVERIFY(styled);
    QCOMPARE(styled->font().pointSizeF(), points);
    QCOMPARE(styled->font().bold(), bold);
    QCOMPARE(styled->palette().color(QPalette::Text), text);
    const QColor tooltip = QApplication::palette().color(QPalette::ToolTipBase);
    QCOMPARE(styled->palette().color(QPalette::Base) == tooltip, infoBackground);
}

void TestLayout::companyLabelIsCentredWithABorder()
{
    auto *label = item<QLabel>("label_13");
    QVERIFY(label->alignment() & Qt::AlignHCenter);
    QCOMPARE(label->frameShape(), QFrame::Box);
    QCOMPARE(label->font().pointSizeF(), 10.0);
    QVERIFY(label->font().bold());
    QVERIFY(label->autoFillBackground());
    QVERIFY(label->palette().color(QPalette::Window) != label->palette().color(QPalette::WindowText));
}

// Every input box, Flute on, the barrel groups (one stop for the group),
// the buttons and the list; no result box, label or frame. The order of the
// walk is tst_keyboard's.
void TestLayout::tabStopsAreTheInputsGroupsButtonsAndList()
{
    QStringList stops;
    for (QWidget *control : client()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if ((control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops << control->objectName();
    stops.sort();
    QStringList expected = {"textBarrelLength", "textBoreSize",     "textThreadLength",   "textCylLength",
                            "textTaperLength",  "textThreadDiameter", "textCylDiameter",  "textMuzDiameter",
                            "textNumFlutes",    "textFluteWidth",   "textFluteDepth",     "textFluteLength",
                            "FlutingOnCheckBox", "ComputeBarrelWeight", "FluteWeight",    "computeStiffness",
                            "clearTable",       "buttonPrint",      "BarrelList"};
    // The group's stop is its selected button, or the one last focused.
    for (const char *group : {"maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                              "straightTaperOption", "nonstandardTaperOption"})
        if (stops.contains(group))
            expected << group;
    expected.sort();
    QCOMPARE(stops, expected);
    QCOMPARE(stops.size(), 20);
}

void TestLayout::clickedBoxesStillTakeFocus()
{
    for (const char *name : {"BarrelWeightText", "FluteWeightText", "stiffnessText"}) {
        QWidget *clicked = item(name);
        QVERIFY(!(clicked->focusPolicy() & Qt::TabFocus));
        click(name);
        QCOMPARE(QApplication::focusWidget(), clicked);
    }
    // From a clicked result box, Tab goes on to a stop.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus);
    // From a clicked box, Tab goes on to the next stop after it.
    click("textFluteDepth");
    QCOMPARE(QApplication::focusWidget(), item("textFluteDepth"));
    QCOMPARE(focusWalk(Qt::NoModifier, 1), QStringList{"textFluteLength"});
}

void TestLayout::optionButtonsAreOneGroup()
{
    const char *names[] = {"maxHeavyVarmitTaperOption", "varmitTaperOption", "hunterTaperOption",
                           "straightTaperOption", "nonstandardTaperOption"};
    for (const char *clicked : names) {
        click(clicked);
        for (const char *name : names) {
            QCOMPARE(item<QRadioButton>(name)->isChecked(), qstrcmp(name, clicked) == 0);
            // The selected button is the group's one tab stop.
            QCOMPARE(bool(item(name)->focusPolicy() & Qt::TabFocus), qstrcmp(name, clicked) == 0);
        }
    }
    QCOMPARE(QApplication::focusWidget(), item("nonstandardTaperOption"));
    QCOMPARE(focusWalk(Qt::NoModifier, 1), QStringList{"ComputeBarrelWeight"});
    QCOMPARE(focusWalk(Qt::ShiftModifier, 2), (QStringList{"nonstandardTaperOption", "textFluteLength"}));
}

void TestLayout::computeIsTheDefaultButtonAndNoHorizontalScrollBar()
{
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        QVERIFY2(button->isDefault() == (button->objectName() == "ComputeBarrelWeight"),
                 qPrintable(button->objectName()));
        QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
        QVERIFY(!button->isDown());
    }
    auto *list = item<QAbstractItemView>("BarrelList");
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->textElideMode(), Qt::ElideNone);
}

void TestLayout::formIsCentredOnTheWorkArea()
{
    const QRect area = m_window->screen()->availableGeometry();
    const QSize size = m_window->frameGeometry().size();
    // The window fits the work area: half the room left over on each side,
    // the halves rounded toward zero.
    QVERIFY(size.width() <= area.width() && size.height() <= area.height());
    const QPoint expected(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2);
    QCOMPARE(m_window->frameGeometry().topLeft(), expected);
    if (size.width() <= area.width())
        QVERIFY(m_window->frameGeometry().left() >= area.left());
}

void TestLayout::resizingMovesNoControl()
{
    QHash<QWidget *, QRect> before;
    for (QWidget *child : client()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        before.insert(child, child->geometry());
    QCOMPARE(before.size(), 43);
    before.insert(client(), client()->geometry());
    m_window->resize(m_window->width() * 2, m_window->height() + 300);
    QApplication::processEvents();
    m_window->showMaximized();
    QApplication::processEvents();
    m_window->resize(200, 100);
    QApplication::processEvents();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->geometry(), it.value());
    m_window->showNormal();
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
