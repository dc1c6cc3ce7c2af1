// The window under one desktop look: every text readable, measured on the
// pixels the X server shows, and every text whole, measured against the room
// its control leaves in the look's style. tests/x11-session.sh runs it on an
// X server of its own; the registration names the look (BWC_LOOK) and the
// scale (BWC_SCALE) and sets them up, one run per look and scale. The
// results list's rows are checked against the style's own drawing of them,
// to the pixel.
#include "CalcForm.h"
#include "Contrast.h"
#include "FormDriver.h"
#include "KnownFailures.h"
#include "MenuPath.h"
#include "Pictures.h"
#include "VisibleText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Where a control draws its text and how much room its style leaves it, in
// the control's own coordinates.
struct TextPlace {
    QString text;
    QSize needed; // what the text takes in the control's font
    QRect room;   // what the style leaves for it
    QRect drawn;  // where it lands inside the room
};

std::optional<TextPlace> placeOf(QWidget *control)
{
    QStyle *style = control->style();
    const QFontMetrics metrics = control->fontMetrics();
    TextPlace place;
    const auto size = [&](const QString &text) {
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    };
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        // The toolkit keeps 2 pixels between the contents and the text.
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins())
                                   .adjusted(2, 0, -2, 0);
        place.text = edit->text();
        place.needed = size(place.text);
        // The text line is centred in the height.
        place.room = contents;
        place.drawn = QRect(contents.left(), contents.top() + (contents.height() - place.needed.height() + 1) / 2,
                            place.needed.width(), place.needed.height());
        return place;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        Qt::Alignment alignment = Qt::AlignCenter;
        if (qobject_cast<QCheckBox *>(button)) {
            contents = QStyle::SE_CheckBoxContents;
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (qobject_cast<QRadioButton *>(button)) {
            contents = QStyle::SE_RadioButtonContents;
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        place.text = button->text();
        place.needed = size(place.text);
        place.room = style->subElementRect(contents, &option, button);
        place.drawn = QStyle::alignedRect(Qt::LeftToRight, alignment, place.needed, place.room);
        return place;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        place.text = label->text();
        place.needed = size(place.text);
        const int margin = label->margin();
        place.room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        place.drawn = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), place.needed, place.room);
        return place;
    }
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textColor = box->palette().color(QPalette::WindowText);
        place.text = box->title();
        place.needed = size(place.text);
        // The caption's own rectangle, cut by the box's edges.
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        place.room = label.intersected(box->rect());
        place.drawn = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, place.needed, label);
        return place;
    }
    if (auto *list = qobject_cast<QAbstractItemView *>(control)) {
        // Rows wider than the list are cut at its edge by design; what
        // counts is that the first row can be read.
        const QModelIndex first = list->model()->index(0, 0);
        if (!first.isValid())
            return std::nullopt;
        place.text = first.data().toString();
        place.needed = size(place.text);
        const QRect row = list->visualRect(first).translated(list->viewport()->pos());
        place.room = row.intersected(list->viewport()->geometry());
        place.drawn = place.room;
        return place;
    }
    return std::nullopt;
}

// The colours a text is seen in: the commonest colour of its place (the
// background) and the colour of its place that stands out most from that
// (the ink; anti-aliased edges lie between the two).
struct SeenColours {
    QColor back;
    QColor ink;
};

SeenColours seenColours(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    }
    QRgb ink = back;
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = contrast(QColor(it.key()), QColor(back));
        if (c > best) {
            best = c;
            ink = it.key();
        }
    }
    return {QColor(back), QColor(ink)};
}

QString describe(const QColor &c) { return c.name(); }

} // namespace

class TestLooks : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTextIsReadable_data();
    void everyTextIsReadable();
    void designColoursStayOnAReadableInfoColour_data();
    void designColoursStayOnAReadableInfoColour();
    void companyLabelKeepsTheHueOfItsColour();
    void everyTextIsWhole_data();
    void everyTextIsWhole();
    void rowsDrawnAsTheStyleDraws_data();
    void rowsDrawnAsTheStyleDraws();
    void isolatesMoveTheLineAsListed();
    void focusIsSeenOnEveryControl_data();
    void focusIsSeenOnEveryControl();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    // The client area below the menu bar, which holds the controls.
    QWidget *client() const { return control(QStringLiteral("textBarrelLength"))->parentWidget(); }
    // The window as the X server shows it, once everything is painted.
    QImage seen() const;
    SeenColours seenIn(const QImage &window, QWidget *control, const QRect &place) const;

    QString m_look;
    CalcForm *m_form = nullptr;
    QWidget *m_window = nullptr;
    QImage m_computed; // the window after one barrel-weight computation
};

void TestLooks::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_look = qEnvironmentVariable("BWC_LOOK");
    // The look must really be in force, or the test would measure another.
    // A platform theme may wrap the style it was told to use in one of its own.
    QStyle *inForce = QApplication::style();
    if (auto *proxy = qobject_cast<QProxyStyle *>(inForce))
        inForce = proxy->baseStyle();
    const QString style = inForce->name();
    const bool darkPalette = QApplication::palette().color(QPalette::Window).lightnessF() < 0.4;
    if (m_look == QLatin1String("default")) {
        QCOMPARE(style, QStringLiteral("fusion"));
        QVERIFY(!darkPalette);
    } else if (m_look == QLatin1String("darker")) {
        QCOMPARE(style, QStringLiteral("fusion"));
        QVERIFY2(darkPalette, "the colour scheme of the platform theme did not load");
    } else if (m_look == QLatin1String("adwaita") || m_look == QLatin1String("adwaita-dark")) {
        QCOMPARE(style, m_look);
        QCOMPARE(darkPalette, m_look.endsWith(QLatin1String("dark")));
    } else if (m_look == QLatin1String("windows")) {
        QCOMPARE(style, QStringLiteral("windows"));
    } else {
        QFAIL("BWC_LOOK names no look this test knows");
    }

    // The run with a desktop's fonts must have them, or it shows nothing.
    if (qEnvironmentVariable("BWC_FONTS") == QLatin1String("desktop")) {
        const QStringList families = QFontDatabase::families();
        for (const char *family : {"Noto Sans", "Noto Sans Mono", "Liberation Sans"})
            QVERIFY2(families.contains(QLatin1String(family)),
                     qPrintable(QStringLiteral("no %1 among the fonts (packages fonts-noto-core, fonts-noto-mono, "
                                               "fonts-liberation2)")
                                    .arg(QLatin1String(family))));
    }

    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    m_window = m_form->GetWidget();
    // Read as the user reads it: the window in front, not in the backdrop
    // colours some styles give a window that is not active.
    QVERIFY(showInFront(*m_form));
    const double scale = qEnvironmentVariable("BWC_SCALE", QStringLiteral("1")).toDouble();
    QCOMPARE(m_window->devicePixelRatio(), scale);

    click("ComputeBarrelWeight");
    // No box has the focus, so no selection or frame lies over a text.
    m_window->setFocus();
    m_computed = seen();
}

void TestLooks::cleanupTestCase() { delete m_form; }

QImage TestLooks::seen() const
{
    m_window->repaint();
    const auto grab = [this] {
        QCoreApplication::processEvents();
        return m_window->screen()->grabWindow(m_window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Drawn once two grabs in a row agree: the server has taken all the
    // window sent it.
    QImage last = grab();
    const QDeadlineTimer deadline(5000);
    for (QImage next = grab(); next != last && !deadline.hasExpired(); next = grab())
        last = next;
    return last;
}

SeenColours TestLooks::seenIn(const QImage &window, QWidget *child, const QRect &place) const
{
    const QRect onWindow(child->mapTo(m_window, place.topLeft()), place.size());
    const double dpr = m_window->devicePixelRatio();
    // Whole device pixels inside the logical rectangle.
    const QRect pixels(QPoint(int(std::ceil(onWindow.left() * dpr)), int(std::ceil(onWindow.top() * dpr))),
                       QPoint(int(std::floor((onWindow.right() + 1) * dpr)) - 1,
                              int(std::floor((onWindow.bottom() + 1) * dpr)) - 1));
    return seenColours(window.copy(pixels.intersected(window.rect())));
}

void TestLooks::everyTextIsReadable_data()
{
    QTest::addColumn<QString>("name");
    for (QWidget *child : client()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        QTest::newRow(qPrintable(child->objectName())) << child->objectName();
}

void TestLooks::everyTextIsReadable()
{
    QFETCH(QString, name);
    QWidget *child = control(name);
    const std::optional<TextPlace> place = placeOf(child);
    QVERIFY2(place && !place->text.isEmpty(), "the control shows a text after a computation");
    const SeenColours seen = seenIn(m_computed, child, place->drawn.intersected(place->room));
    const double ratio = contrast(seen.ink, seen.back);
    qInfo("%s contrast %-26s %5.2f : 1 (%s on %s)", qPrintable(m_look), qPrintable(name), ratio,
          qPrintable(describe(seen.ink)), qPrintable(describe(seen.back)));
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 is %3 : 1")
                                          .arg(describe(seen.ink), describe(seen.back))
                                          .arg(ratio, 0, 'f', 2)));
}

void TestLooks::designColoursStayOnAReadableInfoColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<bool>("onInfoColour"); // else on the look's box colour
    const QColor darkBlue(0, 64, 128);
    const QColor navy(0, 0, 128);
    QTest::newRow("barrel length") << "textBarrelLength" << darkBlue << true;
    QTest::newRow("bore size") << "textBoreSize" << darkBlue << true;
    QTest::newRow("number of flutes") << "textNumFlutes" << darkBlue << false;
    QTest::newRow("flute length") << "textFluteLength" << darkBlue << false;
    QTest::newRow("barrel weight") << "BarrelWeightText" << navy << true;
    QTest::newRow("flute weight") << "FluteWeightText" << navy << true;
    QTest::newRow("stiffness") << "stiffnessText" << navy << true;
    QTest::newRow("results list") << "BarrelList" << darkBlue << true;
}

void TestLooks::designColoursStayOnAReadableInfoColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, ink);
    QFETCH(bool, onInfoColour);
    QWidget *child = control(name);
    QCOMPARE(child->palette().color(QPalette::Text), ink);
    // The look's own colour where the design colour can be read on it, the
    // classic light tooltip colour where it cannot.
    const QPalette look = QApplication::palette(child);
    const QColor own = look.color(onInfoColour ? QPalette::ToolTipBase : QPalette::Base);
    const QColor expected = contrast(own, ink) >= 4.5 ? own : QColor(0xFF, 0xFF, 0xE1);
    const std::optional<TextPlace> place = placeOf(child);
    QVERIFY(place);
    QCOMPARE(seenIn(m_computed, child, place->room).back, expected);
}

void TestLooks::companyLabelKeepsTheHueOfItsColour()
{
    QWidget *label = control(QStringLiteral("label_13"));
    const std::optional<TextPlace> place = placeOf(label);
    QVERIFY(place);
    const SeenColours seen = seenIn(m_computed, label, place->room);
    const QColor highlight = QApplication::palette(label).color(QPalette::Highlight);
    qInfo("%s company label on %s, the look's highlight %s", qPrintable(m_look), qPrintable(describe(seen.back)),
          qPrintable(describe(highlight)));
    if (highlight.hslHue() >= 0 && highlight.hslSaturation() > 20) {
        // One step of 8-bit rounding may turn the hue by a few degrees.
        QVERIFY2(std::abs(seen.back.hslHue() - highlight.hslHue()) <= 4,
                 qPrintable(describe(seen.back) + QLatin1String(" against ") + describe(highlight)));
    }
    QVERIFY(contrast(seen.ink, seen.back) >= 4.5);
}

void TestLooks::everyTextIsWhole_data()
{
    QTest::addColumn<QString>("clicked"); // what fills the boxes
    QTest::newRow("template values") << "ComputeBarrelWeight";
    QTest::newRow("flutes of the template") << "FluteWeight";
    QTest::newRow("group 1") << "maxHeavyVarmitTaperOption";
    QTest::newRow("group 2") << "varmitTaperOption";
    QTest::newRow("group 3") << "hunterTaperOption";
    QTest::newRow("group 4") << "straightTaperOption";
    QTest::newRow("group 5") << "nonstandardTaperOption";
    QTest::newRow("fluted") << "FlutingOnCheckBox";
    // The captions name the unit in millimetres, in the same room.
    QTest::newRow("millimetres, template values") << "mm:ComputeBarrelWeight";
    QTest::newRow("millimetres, group 5") << "mm:nonstandardTaperOption";
}

void TestLooks::everyTextIsWhole()
{
    QFETCH(QString, clicked);
    // Back in inches after the row, whatever it found.
    struct Units {
        QWidget *window;
        bool metric;
        void choose(const char *units) const
        {
            if (QAction *item = menuItem(window, {QStringLiteral("Barrel"), QStringLiteral("Units"),
                                                  QString::fromLatin1(units)}))
                item->trigger();
        }
        ~Units()
        {
            if (metric)
                choose("Inches and pounds");
        }
    } units{window(), clicked.startsWith(QLatin1String("mm:"))};
    if (units.metric) {
        units.choose("Millimetres and kilograms");
        clicked.remove(0, 3);
    }
    click(qPrintable(clicked));
    QStringList cut;
    int measured = 0;
    for (QWidget *child : client()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractItemView *>(child))
            continue; // a row wider than the list is cut at its edge by design
        const std::optional<TextPlace> place = placeOf(child);
        QVERIFY2(place, qPrintable(child->objectName()));
        if (place->text.isEmpty())
            continue;
        ++measured;
        if (place->needed.width() > place->room.width() || place->needed.height() > place->room.height())
            cut << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                       .arg(child->objectName(), place->text)
                       .arg(place->needed.width())
                       .arg(place->needed.height())
                       .arg(place->room.width())
                       .arg(place->room.height());
        if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            // A text that fits is not scrolled: from its first character
            // to its end the cursor moves by the text's whole width.
            edit->home(false);
            edit->repaint();
            const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            edit->end(false);
            edit->repaint();
            const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            if (end - start < place->needed.width())
                cut << QStringLiteral("%1 \"%2\" scrolls").arg(edit->objectName(), place->text);
        }
    }
    QCOMPARE(measured, 42);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

namespace {

// How the style itself draws a row: the toolkit's own item delegate, given
// the text the list draws (each word isolated, left to right), or the text
// as it stands, the same for a row of left-to-right words alone.
class StyleDrawnRows final : public QStyledItemDelegate {
public:
    explicit StyleDrawnRows(bool isolated) : m_isolated(isolated) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_isolated)
            option->text = QString::fromStdString(wtext::isolatedWords(option->text.toStdString()));
        option->direction = Qt::LeftToRight;
    }

private:
    bool m_isolated;
};

// The height above the baseline of `text` laid out on one line in `font`.
qreal ascentOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.ascent();
}

} // namespace

void TestLooks::rowsDrawnAsTheStyleDraws_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("leftToRight"); // no word the isolates could reorder
    const QString computed = QString::fromStdString(m_form->BarrelList->GetString(0).str());
    QTest::newRow("computed") << computed << false << false << true;
    QTest::newRow("selected") << computed << true << false << true;
    QTest::newRow("selected, list focused") << computed << true << true << true;
    QTest::newRow("right-to-left word") << QStringLiteral("27.0 \u05D0\u05D1\u05D2 1.00 | 5.18") << false << true
                                        << false;
    // Two Arabic digits with a space between swap places in a left-to-right
    // line unless each is isolated.
    QTest::newRow("Arabic digits") << QStringLiteral("27.0 \u0661 \u0662 1.00 | 5.18") << false << false << false;
    QTest::newRow("accented, left to right") << QStringLiteral("27.0 \u00E9t\u00E9 1.00 | 5.18") << false << false
                                             << true;
    QTest::newRow("short") << QStringLiteral("1") << true << true << true;
}

// The list draws its rows faster than the style would, but not otherwise:
// each row the same to the pixel as the style's own drawing of it, and a row
// of left-to-right words alone also as the style draws its plain text, which
// needs no isolates and so no face but the row's own.
void TestLooks::rowsDrawnAsTheStyleDraws()
{
    QFETCH(QString, row);
    QFETCH(bool, selected);
    QFETCH(bool, focused);
    QFETCH(bool, leftToRight);
    auto *list = qobject_cast<QAbstractItemView *>(control("BarrelList"));
    QVERIFY(list);
    m_form->BarrelList->Clear();
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_form->BarrelList->AddString(WString(row.toStdString())) >= 0);
    if (selected)
        list->setCurrentIndex(list->model()->index(1, 0));
    if (focused)
        list->setFocus();
    else
        m_window->setFocus();
    QCoreApplication::processEvents();
    const QImage drawn = list->viewport()->grab().toImage();

    QAbstractItemDelegate *own = list->itemDelegate();
    StyleDrawnRows isolated(true), plain(false);
    list->setItemDelegate(&isolated);
    const QImage byStyle = list->viewport()->grab().toImage();
    list->setItemDelegate(&plain);
    const QImage plainByStyle = list->viewport()->grab().toImage();
    list->setItemDelegate(own);
    list->clearSelection();
    m_window->setFocus();
    QVERIFY(!drawn.isNull());
    if (leftToRight)
        COMPARE_PICTURES_AS(drawn, plainByStyle, "plain");
    EXPECT_KNOWN_FAILURE();
    COMPARE_PICTURES(drawn, byStyle);
}

// Where tests/known-failures.txt says the style's drawing of a row moves,
// the toolkit makes a line holding the directional isolates taller than the
// same line without them (their glyphs come from a fallback face, and a
// taller one raises the line); elsewhere it does not. Should the toolkit
// change, this fails with the listed rows.
void TestLooks::isolatesMoveTheLineAsListed()
{
    QWidget *list = control("BarrelList");
    QVERIFY(list);
    const QString word = QStringLiteral("Weight");
    const QString isolated = QString::fromStdString(wtext::isolatedWords(word.toStdString()));
    QVERIFY(isolated != word);
    const bool moves = ascentOf(isolated, list->font()) > ascentOf(word, list->font());
    QCOMPARE(moves, knownfailures::find(QStringLiteral("rowsDrawnAsTheStyleDraws"), QStringLiteral("computed")) != nullptr);
}

void TestLooks::focusIsSeenOnEveryControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("emptied"); // the list with no row
    for (QWidget *child : client()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() != Qt::NoFocus)
            QTest::newRow(qPrintable(child->objectName())) << child->objectName() << false;
    QTest::newRow("BarrelList, empty") << QStringLiteral("BarrelList") << true;
}

// A control given the focus, by a click as much as by Tab, looks otherwise
// than without it all round its edge: on each side, nearly every pixel
// along it differs somewhere within the band from one pixel outside the
// edge to three inside. The default button among them, which some looks
// draw the same with the focus and without, and the list with no row,
// which shows its focus on its current row alone.
void TestLooks::focusIsSeenOnEveryControl()
{
    QFETCH(QString, name);
    QFETCH(bool, emptied);
    QWidget *child = control(name);
    QVERIFY(child);
    if (emptied) {
        m_form->BarrelList->Clear();
        QCOMPARE(qobject_cast<QAbstractItemView *>(child)->model()->rowCount(), 0);
    }
    if (name == QLatin1String("ComputeBarrelWeight"))
        QVERIFY(qobject_cast<QPushButton *>(child)->isDefault());
    m_window->setFocus();
    const QImage without = seen();
    child->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), child);
    const QImage with = seen();
    m_window->setFocus();

    const double dpr = m_window->devicePixelRatio();
    const QRect onWindow(child->mapTo(m_window, QPoint()), child->size());
    const QRect edge(QPoint(int(std::floor(onWindow.left() * dpr)), int(std::floor(onWindow.top() * dpr))),
                     QPoint(int(std::ceil((onWindow.right() + 1) * dpr)) - 1,
                            int(std::ceil((onWindow.bottom() + 1) * dpr)) - 1));
    const int outside = int(std::ceil(dpr)), inside = int(std::ceil(3 * dpr));
    const auto differs = [&](int x, int y) {
        return with.rect().contains(x, y) && with.pixel(x, y) != without.pixel(x, y);
    };
    // Each side: how many of its positions (corners left out) differ
    // somewhere across the band.
    struct Side {
        const char *name;
        int along;
        std::function<bool(int at, int depth)> at;
    };
    const int corner = inside + outside;
    const Side sides[] = {
        {"top", edge.width(), [&](int i, int d) { return differs(edge.left() + i, edge.top() + d); }},
        {"bottom", edge.width(), [&](int i, int d) { return differs(edge.left() + i, edge.bottom() - d); }},
        {"left", edge.height(), [&](int i, int d) { return differs(edge.left() + d, edge.top() + i); }},
        {"right", edge.height(), [&](int i, int d) { return differs(edge.right() - d, edge.top() + i); }},
    };
    QStringList unseen;
    for (const Side &side : sides) {
        int seenAt = 0, positions = 0;
        for (int i = corner; i < side.along - corner; ++i, ++positions)
            for (int d = -outside; d < inside; ++d)
                if (side.at(i, d)) {
                    ++seenAt;
                    break;
                }
        QVERIFY(positions > 0);
        if (seenAt < positions * 9 / 10)
            unseen << QStringLiteral("%1: %2 of %3").arg(QLatin1String(side.name)).arg(seenAt).arg(positions);
    }
    if (!unseen.isEmpty()) {
        const QRect around = edge.adjusted(-8, -8, 8, 8).intersected(with.rect());
        QFAIL(qPrintable(QStringLiteral("%1 looks the same with the focus along its edge (%2); %3")
                             .arg(name, unseen.join(QLatin1String(", ")),
                                  pictures::keep(with.copy(around), without.copy(around), QString()))));
    }
}

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
