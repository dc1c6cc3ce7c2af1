// The W classes on their own, on a small template of one item per kind: the
// event model, the synchronous change event of a text box, the order of a
// button's state change and its click event, the list, the dialog's
// create, close and destroy events, colours that stay readable on any
// palette, and a group box and a menu bar made and drawn without any
// image-format plugin, a PNG file being read by the program's own reader.
#include "Contrast.h"
#include "DialogUnits.h"
#include "EventSpy.h"
#include "Pictures.h"
#include "WButtons.h"
#include "WListBox.h"
#include "WMenuBar.h"
#include "WModelessDialog.h"
#include "WSettings.h"
#include "WStatics.h"
#include "WTextBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// A note that logs one word.
EventSpy::Note say(Log &log, std::string word)
{
    return [&log, word = std::move(word)](WEventData *) { log.push_back(word); };
}

// A dialog from the test template with every control bound.
struct Fixture {
    WModelessDialog dialog;
    WTextBox edit;
    WTextBox other;
    WOptionButton one;
    WOptionButton two;
    WCheckBox check;
    WCommandButton push;
    WListBox list;

    Fixture()
    {
        if (!dialog.LoadWindow(WResourceID("ID_TestForm")))
            return;
        edit.Bind(&dialog, 1);
        other.Bind(&dialog, 2);
        one.Bind(&dialog, 3);
        two.Bind(&dialog, 4);
        check.Bind(&dialog, 5);
        push.Bind(&dialog, 6);
        list.Bind(&dialog, 7);
        dialog.Show();
    }
    QLineEdit *lineEdit() const { return static_cast<QLineEdit *>(edit.GetWidget()); }
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void handlersRunInTurnUntilOneHandles();
    void disconnectRemovesOnlyThatHandler();
    void setTextRaisesChangeInsideTheCall();
    void everyUserEditRaisesOneChange_data();
    void everyUserEditRaisesOneChange();
    void checkBoxChangesStateBeforeClick();
    void optionButtonsFormOneGroupAndReclickRaises_data();
    void optionButtonsFormOneGroupAndReclickRaises();
    void listAppendsAtTheEnd();
    void bindingChecksIdAndKind();
    void missingTemplateFails();
    void createHandlerCanRefuseTheWindow();
    void closeWithoutHandlerDestroysTheWindow();
    void handledCloseKeepsTheWindow();
    void centringClampsToTheArea_data();
    void centringClampsToTheArea();
    void dialogUnitsFollowTheFontMetrics();
    void coloursStayReadableOnAnyPalette_data();
    void coloursStayReadableOnAnyPalette();
    void groupBoxIsDrawnWithoutImagePlugins();
    void menuBarIsMadeWithoutImagePlugins();
    void pngFilesAreReadWhole_data();
    void pngFilesAreReadWhole();
    void settingsAreStringsKeptInOneFile();
    void settingsOfTwoCopiesMerge();
    void settingsFileThatIsNoTextIsUnreadable_data();
    void settingsFileThatIsNoTextIsUnreadable();
};

void TestPlatform::handlersRunInTurnUntilOneHandles()
{
    Log log;
    WEvent event;
    EventSpy first(event, say(log, "first"));
    EventSpy second(event, say(log, "second"));
    QVERIFY(!event.Raise(nullptr, nullptr));
    first.setHandled(true);
    QVERIFY(event.Raise(nullptr, nullptr));
    QCOMPARE(log, (Log{"first", "second", "first"}));
}

void TestPlatform::disconnectRemovesOnlyThatHandler()
{
    WEvent event;
    EventSpy a(event);
    EventSpy b(event);
    a.disconnect();
    a.disconnect(); // no longer connected: nothing happens
    event.Raise(nullptr, nullptr);
    QCOMPARE(a.count(), 0);
    QCOMPARE(b.count(), 1);
    b.disconnect();
    QVERIFY(!event.IsConnected());
}

void TestPlatform::setTextRaisesChangeInsideTheCall()
{
    Fixture f;
    Log log;
    EventSpy spy(f.edit.ChangeEvent, [&](WEventData *) { log.push_back(f.edit.GetText().str()); });
    f.edit.SetText("abc");
    // The handler has already run, and seen the new text, when SetText returns.
    QCOMPARE(log, Log{"abc"});
    f.edit.SetText("abc");
    f.edit.SetText("abc");
    QCOMPARE(log.size(), std::size_t(3));
    QCOMPARE(f.lineEdit()->text(), QStringLiteral("abc"));
}

void TestPlatform::everyUserEditRaisesOneChange_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::newRow("typing one character") << "type" << "start1";
    QTest::newRow("backspace") << "backspace" << "star";
    QTest::newRow("paste") << "paste" << "startpasted";
    QTest::newRow("undo of a typed character") << "undo" << "start";
    QTest::newRow("cut of the whole text") << "cut" << "";
}

void TestPlatform::everyUserEditRaisesOneChange()
{
    QFETCH(QString, action);
    QFETCH(QString, after);
    Fixture f;
    QLineEdit *edit = f.lineEdit();
    edit->setFocus();
    edit->end(false);
    if (action == "undo")
        QTest::keyClick(edit, Qt::Key_1);

    Log log;
    EventSpy spy(f.edit.ChangeEvent, [&](WEventData *) { log.push_back(f.edit.GetText().str()); });
    if (action == "type") {
        QTest::keyClick(edit, Qt::Key_1);
    } else if (action == "backspace") {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (action == "paste") {
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (action == "undo") {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    } else if (action == "cut") {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    }
    QCOMPARE(edit->text(), after);
    QCOMPARE(log, Log{after.toStdString()});
}

void TestPlatform::checkBoxChangesStateBeforeClick()
{
    Fixture f;
    Log log;
    EventSpy spy(f.check.ClickEvent,
                 [&](WEventData *) { log.push_back(f.check.IsChecked() ? "checked" : "unchecked"); });
    auto *box = static_cast<QCheckBox *>(f.check.GetWidget());
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(log, (Log{"checked", "unchecked", "checked"}));
}

void TestPlatform::optionButtonsFormOneGroupAndReclickRaises_data()
{
    // Where along a button's width the clicks land: a label's end differs
    // between toolkit versions and fonts, the button's rectangle does not.
    QTest::addColumn<double>("across");
    QTest::newRow("near the circle") << 0.1;
    QTest::newRow("middle of the button") << 0.5;
    QTest::newRow("past the end of the label") << 0.95;
}

void TestPlatform::optionButtonsFormOneGroupAndReclickRaises()
{
    QFETCH(double, across);
    Fixture f;
    Log log;
    EventSpy spy(f.two.ClickEvent,
                 [&](WEventData *) { log.push_back(f.two.IsChecked() ? "selected" : "not selected"); });
    QWidget *window = f.dialog.GetWidget();
    const auto click = [&](WOptionButton &button) {
        QWidget *widget = button.GetWidget();
        const QPoint at(int(widget->width() * across), widget->height() / 2);
        // The pointer there is over the button, not over the group box
        // around it, which the test form lists after the buttons.
        QCOMPARE(window->childAt(widget->mapTo(window, at)), widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    };
    QVERIFY(!f.one.IsChecked() && !f.two.IsChecked());
    click(f.one);
    QVERIFY(f.one.IsChecked());
    click(f.two);
    QVERIFY(f.two.IsChecked());
    QVERIFY(!f.one.IsChecked());
    // A click on the checked button keeps it checked and still raises.
    click(f.two);
    QVERIFY(f.two.IsChecked());
    QVERIFY(!f.one.IsChecked());
    QCOMPARE(log, (Log{"selected", "selected"}));
}

void TestPlatform::listAppendsAtTheEnd()
{
    Fixture f;
    QCOMPARE(f.list.GetCount(), 0);
    QCOMPARE(f.list.AddString("b"), 0);
    QCOMPARE(f.list.AddString("a"), 1);
    QCOMPARE(f.list.AddString("b"), 2);
    QCOMPARE(f.list.AddString(""), 3);
    QCOMPARE(f.list.GetCount(), 4);
    QCOMPARE(f.list.GetString(1).str(), std::string("a"));
    QCOMPARE(f.list.GetString(2).str(), std::string("b"));
    QCOMPARE(f.list.GetString(3).str(), std::string());
    QCOMPARE(f.list.GetString(99).str(), std::string());
    // The view shows the same rows; removing some keeps the others whole.
    QAbstractItemModel *model = static_cast<QAbstractItemView *>(f.list.GetWidget())->model();
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("a"));
    QVERIFY(model->removeRows(1, 2));
    QVERIFY(!model->removeRows(1, 5));
    QCOMPARE(f.list.GetCount(), 2);
    QCOMPARE(f.list.GetString(0).str(), std::string("b"));
    QCOMPARE(f.list.GetString(1).str(), std::string());
    QCOMPARE(f.list.AddString("c"), 2);
    QCOMPARE(f.list.GetString(2).str(), std::string("c"));
    f.list.Clear();
    QCOMPARE(f.list.GetCount(), 0);
    f.list.Clear();
    QCOMPARE(f.list.GetCount(), 0);
    QCOMPARE(f.list.AddString("again"), 0);
    QCOMPARE(f.list.GetString(0).str(), std::string("again"));
}

void TestPlatform::bindingChecksIdAndKind()
{
    WModelessDialog dialog;
    QVERIFY(dialog.LoadWindow(WResourceID("ID_TestForm")));
    WTextBox box;
    QVERIFY(!box.Bind(&dialog, 42));  // no such item
    QVERIFY(!box.Bind(&dialog, 6));   // a push button is no text box
    QVERIFY(box.Bind(&dialog, 2));
    box.SetName("named");
    QCOMPARE(box.GetWidget()->objectName(), QStringLiteral("named"));
}

void TestPlatform::missingTemplateFails()
{
    WModelessDialog dialog;
    EventSpy created(dialog.CreateEvent);
    QVERIFY(!dialog.LoadWindow(WResourceID("ID_NoSuchForm")));
    QVERIFY(!dialog.IsWindow());
    QCOMPARE(created.count(), 0);
}

void TestPlatform::createHandlerCanRefuseTheWindow()
{
    WModelessDialog dialog;
    Log log;
    EventSpy refuse(dialog.CreateEvent, [&](WEventData *event) {
        static_cast<WCreateEventData *>(event)->abort = true;
        log.push_back("create");
    });
    EventSpy destroyed(dialog.DestroyEvent, say(log, "destroy"));
    QVERIFY(!dialog.LoadWindow(WResourceID("ID_TestForm")));
    QVERIFY(!dialog.IsWindow());
    QCOMPARE(log, (Log{"create", "destroy"}));
}

void TestPlatform::closeWithoutHandlerDestroysTheWindow()
{
    WModelessDialog dialog;
    Log log;
    EventSpy destroyed(dialog.DestroyEvent, say(log, "destroy"));
    QVERIFY(dialog.LoadWindow(WResourceID("ID_TestForm")));
    dialog.Show();
    QPointer<QWidget> window = dialog.GetWidget();
    window->close();
    QVERIFY(!dialog.IsWindow());
    QCOMPARE(log, Log{"destroy"});
    // Freed once control is back in the loop.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!dialog.Destroy());
}

void TestPlatform::handledCloseKeepsTheWindow()
{
    WModelessDialog dialog;
    Log log;
    EventSpy keep(dialog.CloseEvent, say(log, "close"), true);
    QVERIFY(dialog.LoadWindow(WResourceID("ID_TestForm")));
    dialog.Show();
    dialog.GetWidget()->close();
    QVERIFY(dialog.IsWindow());
    QVERIFY(dialog.GetWidget()->isVisible());
    QCOMPARE(log, Log{"close"});
}

void TestPlatform::centringClampsToTheArea_data()
{
    QTest::addColumn<int>("areaLeft");
    QTest::addColumn<int>("areaTop");
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("centred, halves rounded toward zero") << 0 << 0 << 1280 << 1024 << 653 << 412 << 313 << 306;
    QTest::newRow("work area below a top panel") << 0 << 30 << 1280 << 994 << 600 << 400 << 340 << 327;
    QTest::newRow("wider than the area: left edge 0") << 0 << 0 << 500 << 400 << 653 << 300 << 0 << 50;
    QTest::newRow("taller than the area: top edge 0") << 0 << 0 << 800 << 300 << 400 << 412 << 200 << 0;
    QTest::newRow("second screen to the right") << 1280 << 0 << 1024 << 768 << 400 << 300 << 1592 << 234;
    QTest::newRow("too wide on a second screen") << 1280 << 0 << 300 << 768 << 400 << 300 << 1180 << 234;
}

void TestPlatform::centringClampsToTheArea()
{
    QFETCH(int, areaLeft);
    QFETCH(int, areaTop);
    QFETCH(int, areaWidth);
    QFETCH(int, areaHeight);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, left);
    QFETCH(int, top);
    const WRect placed = CentredIn({areaLeft, areaTop, areaWidth, areaHeight}, width, height);
    QCOMPARE(placed.left, left);
    QCOMPARE(placed.top, top);
}

void TestPlatform::dialogUnitsFollowTheFontMetrics()
{
    // A font whose 52 letters are 312 pixels wide and 13 high: 6 x 13 base
    // units, so 4 x 8 dialog units are one character cell.
    const WBaseUnits base = DialogBaseUnits(312, 13);
    QCOMPARE(base.x, 6);
    QCOMPARE(base.y, 13);
    const WRect client = DialogUnitsToPixels({0, 0, 435, 253}, base);
    QCOMPARE(client.width, 653); // 435 * 6 / 4 = 652.5, rounded half up
    QCOMPARE(client.height, 411); // 253 * 13 / 8 = 411.1
    const WRect button = DialogUnitsToPixels({140, 5, 90, 20}, base);
    QCOMPARE(button.left, 210);
    QCOMPARE(button.top, 8);
    QCOMPARE(button.width, 135);
    QCOMPARE(button.height, 33);
    // The average rounds: 300 / 26 = 11, (11 + 1) / 2 = 6.
    QCOMPARE(DialogBaseUnits(300, 13).x, 6);
    QCOMPARE(DialogBaseUnits(338, 16).x, 7);
}

namespace {

std::optional<WColor> colourNamed(const QString &name)
{
    if (name == QLatin1String("info"))
        return WColor::FromSystem(WColor::System::InfoBackground);
    if (name == QLatin1String("desktop"))
        return WColor::FromSystem(WColor::System::Desktop);
    if (name == QLatin1String("highlight"))
        return WColor::FromSystem(WColor::System::Highlight3D);
    if (name == QLatin1String("dark blue"))
        return WColor::FromRGB(0, 64, 128);
    if (name == QLatin1String("grey"))
        return WColor::FromRGB(128, 128, 128);
    return std::nullopt;
}

} // namespace

void TestPlatform::coloursStayReadableOnAnyPalette_data()
{
    QTest::addColumn<QString>("back");   // the colour asked for, by name; empty: none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("palette"); // the look's tooltip, box and accent colour
    QTest::addColumn<QColor>("light");   // the look's 3-D highlight colour
    QTest::addColumn<QColor>("drawnOn"); // the background expected; invalid: the look's, in its hue
    QTest::addColumn<int>("lighter");    // for those: 1 lightened, -1 darkened, 0 kept

    const QColor classic(0xFF, 0xFF, 0xE1);
    const QColor white(Qt::white);
    QTest::newRow("fixed text on a light tooltip colour")
        << "info" << "dark blue" << QColor(0xFF, 0xFF, 0xDC) << white << QColor(0xFF, 0xFF, 0xDC) << 0;
    QTest::newRow("fixed text on a dark tooltip colour") << "info" << "dark blue" << QColor(0x3F, 0x3F, 0x36)
                                                         << white << classic << 0;
    QTest::newRow("fixed text alone on a light box") << "" << "dark blue" << white << white << white << 0;
    QTest::newRow("fixed text alone on a dark box") << "" << "dark blue" << QColor(0x3D, 0x3D, 0x3D) << white
                                                    << classic << 0;
    // Grey reads on neither the look's colour nor the classic one; it is a
    // shade lighter than the look's, which therefore darkens.
    QTest::newRow("fixed text the classic colour does not help")
        << "info" << "grey" << QColor(0x77, 0x77, 0x77) << white << QColor() << -1;
    QTest::newRow("readable pair of the look") << "desktop" << "highlight" << QColor(0x12, 0x34, 0x80) << white
                                               << QColor(0x12, 0x34, 0x80) << 0;
    QTest::newRow("light text on a mid accent") << "desktop" << "highlight" << QColor(0x30, 0x8C, 0xC6) << white
                                                << QColor() << -1;
    QTest::newRow("dark text on a dark accent")
        << "desktop" << "highlight" << QColor(0x15, 0x53, 0x9E) << QColor(0x51, 0x51, 0x51) << QColor() << 1;
}

void TestPlatform::coloursStayReadableOnAnyPalette()
{
    QFETCH(QString, back);
    QFETCH(QString, text);
    QFETCH(QColor, palette);
    QFETCH(QColor, light);
    QFETCH(QColor, drawnOn);
    QFETCH(int, lighter);

    const QPalette saved = QApplication::palette();
    QPalette look = saved;
    for (const auto role : {QPalette::ToolTipBase, QPalette::Base, QPalette::Highlight, QPalette::Window})
        look.setColor(role, palette);
    look.setColor(QPalette::Light, light);
    QApplication::setPalette(look);
    {
        WModelessDialog dialog;
        QVERIFY(dialog.LoadWindow(WResourceID("ID_TestForm")));
        // A box draws its text on its base, a label on the window colour.
        WTextBox box;
        WLabel label;
        QVERIFY(box.Bind(&dialog, 1));
        QVERIFY(label.Bind(&dialog, 8));
        for (WWindow *control : {static_cast<WWindow *>(&box), static_cast<WWindow *>(&label)}) {
            if (const auto colour = colourNamed(back))
                control->SetBackColor(*colour);
            if (const auto colour = colourNamed(text))
                control->SetForeColor(*colour);
        }
        const QPalette onBox = box.GetWidget()->palette();
        const QPalette onLabel = label.GetWidget()->palette();
        const QColor asked = colourNamed(text)->SystemRole() ? light : QColor(colourNamed(text)->Rgb());
        QCOMPARE(onBox.color(QPalette::Text), asked);
        QCOMPARE(onLabel.color(QPalette::WindowText), asked);
        QCOMPARE(onLabel.color(QPalette::Window), onBox.color(QPalette::Base));
        const QColor drawn = onBox.color(QPalette::Base);
        QVERIFY2(contrast(drawn, asked) >= 4.5, qPrintable(drawn.name()));
        if (drawnOn.isValid()) {
            QCOMPARE(drawn, drawnOn);
        } else {
            // 8 bits a channel may turn the hue by a degree or two.
            QVERIFY2(std::abs(drawn.hslHue() - palette.hslHue()) <= 2, qPrintable(drawn.name()));
            QCOMPARE(drawn.lightness() > palette.lightness() ? 1 : -1, lighter);
        }
    }
    QApplication::setPalette(saved);
}

namespace {

// What of the image-format plugins and the SVG library the process has
// mapped, one per line; empty when none. Skips when none could be.
QByteArray mappedImagePlugins()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    if (plugins.entryList(QDir::Files).isEmpty())
        return QByteArrayLiteral("skip: no image-format plugin is installed, so none could be loaded");
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("skip: the process's mappings cannot be read here");
    QByteArray found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray file = line.mid(line.lastIndexOf(' ') + 1) + '\n';
        if ((file.contains("/imageformats/") || file.contains("libQt6Svg")) && !found.contains(file))
            found += file;
    }
    return found;
}

} // namespace

// The tests of this group run in this order, before any other test of the
// process reads an image: a plugin once loaded stays mapped.
void TestPlatform::groupBoxIsDrawnWithoutImagePlugins()
{
    // The Fusion style draws a group box's frame from an image it names by
    // file. Were the program's PNG reader not asked first (StyleImages.cpp),
    // the toolkit would offer the file to every image-format plugin (the SVG
    // library with one): this is what shows it.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QSKIP("the style is not Fusion");
    if (mappedImagePlugins().startsWith("skip: "))
        QSKIP(mappedImagePlugins().mid(6).constData());
    Fixture f;
    QVERIFY(!f.dialog.GetWidget()->grab().isNull());
    const QByteArray mapped = mappedImagePlugins();
    QVERIFY2(mapped.isEmpty(), "drawing a group box loaded:\n" + mapped);
}

void TestPlatform::menuBarIsMadeWithoutImagePlugins()
{
    // The bar's overflow button takes its icon from the style, which reads it
    // from PNG files by name (Qt 6.4 and 6.8; 6.11 draws it otherwise).
    if (mappedImagePlugins().startsWith("skip: "))
        QSKIP(mappedImagePlugins().mid(6).constData());
    Fixture f;
    WMenuBar bar;
    QVERIFY(bar.Attach(f.dialog));
    const int menu = bar.AddMenu("&File");
    bar.AddItem(menu, 1, "&Quit", "Ctrl+Q");
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.GetWidget()));
    QVERIFY(!f.dialog.GetWidget()->grab().isNull());
    const QByteArray mapped = mappedImagePlugins();
    QVERIFY2(mapped.isEmpty(), "the window with its menu bar loaded:\n" + mapped);
}

// A PNG file named by its path is read by the program's reader, exactly as
// the toolkit's own would read it, whatever its pixel format.
void TestPlatform::pngFilesAreReadWhole_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("colour with alpha") << int(QImage::Format_ARGB32) << "png";
    QTest::newRow("colour without alpha") << int(QImage::Format_RGB32) << "png";
    QTest::newRow("grey") << int(QImage::Format_Grayscale8) << "png";
    QTest::newRow("indexed, an upper-case suffix") << int(QImage::Format_Indexed8) << "PNG";
}

void TestPlatform::pngFilesAreReadWhole()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QImage made(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x)
            made.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, format == QImage::Format_ARGB32 ? 40 + x * 5 : 255));
    if (format == QImage::Format_Indexed8)
        made = made.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    else
        made = made.convertToFormat(QImage::Format(format));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("made.") + suffix);
    QImageWriter writer(path, "png");
    writer.setText(QStringLiteral("Title"), QStringLiteral("made by the test"));
    QVERIFY2(writer.write(made), qPrintable(writer.errorString()));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), made.size());
    QCOMPARE(reader.text(QStringLiteral("Title")), QStringLiteral("made by the test"));
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(read.size(), made.size());
    COMPARE_PICTURES(read.convertToFormat(QImage::Format_ARGB32), made.convertToFormat(QImage::Format_ARGB32));
    // As a pixmap loads it: by name alone.
    COMPARE_PICTURES(QImage(path).convertToFormat(QImage::Format_ARGB32), made.convertToFormat(QImage::Format_ARGB32));
    // Not a PNG at all, though named so: refused, as before.
    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    QFile file(fake);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QVERIFY(QImage(fake).isNull());
}

namespace {

// A config folder of the test's own.
QString privateConfig(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    return dir.path();
}

} // namespace

// Set, read back by a store made afresh (a later run), removed by group.
void TestPlatform::settingsAreStringsKeptInOneFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = privateConfig(dir);
    WSettings first("maker", "tool");
    QCOMPARE(QString::fromStdString(first.FileName()), config + "/maker/tool.ini");
    QVERIFY(first.Load() == WSettings::Loaded::Missing);
    QVERIFY(!QFile::exists(config + "/maker/tool.ini"));
    QVERIFY(first.Set("plain", "one two"));
    QVERIFY(first.Set("group/1/name", "a=b; \"c\" \u00e9"));
    QVERIFY(first.Set("group/2/name", "0.276"));

    WSettings later("maker", "tool");
    QVERIFY(later.Load() == WSettings::Loaded::Read);
    const std::map<std::string, std::string> expected{
        {"group/1/name", "a=b; \"c\" \u00e9"}, {"group/2/name", "0.276"}, {"plain", "one two"}};
    QVERIFY(later.Values() == expected);
    QVERIFY(later.Remove("group"));
    QVERIFY(!later.Get("group/1/name"));

    WSettings third("maker", "tool");
    QVERIFY(third.Load() == WSettings::Loaded::Read);
    QVERIFY((third.Values() == std::map<std::string, std::string>{{"plain", "one two"}}));
    qunsetenv("XDG_CONFIG_HOME");
}

// Two stores on one file, as two copies of a program running side by side:
// each change of one writes only the keys it changed into the file as it
// is, so neither drops what the other wrote meanwhile.
void TestPlatform::settingsOfTwoCopiesMerge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = privateConfig(dir);
    WSettings a("maker", "tool");
    WSettings b("maker", "tool");
    QVERIFY(a.Load() == WSettings::Loaded::Missing);
    QVERIFY(b.Load() == WSettings::Loaded::Missing);
    QVERIFY(a.Replace({{"custom/1/name", "Alloy X"}, {"comma", "false"}}));
    QVERIFY(b.Replace({{"comma", "true"}}));
    QVERIFY(a.Set("units", "metric"));
    WSettings later("maker", "tool");
    QVERIFY(later.Load() == WSettings::Loaded::Read);
    QVERIFY((later.Values()
             == std::map<std::string, std::string>{{"comma", "true"}, {"custom/1/name", "Alloy X"}, {"units", "metric"}}));
    // A key one copy removes goes from the file; the other's stay.
    QVERIFY(b.Replace({}));
    QVERIFY(later.Load() == WSettings::Loaded::Read);
    QVERIFY((later.Values() == std::map<std::string, std::string>{{"custom/1/name", "Alloy X"}, {"units", "metric"}}));
    qunsetenv("XDG_CONFIG_HOME");
}

void TestPlatform::settingsFileThatIsNoTextIsUnreadable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("a NUL byte") << QByteArray("[General]\nkey=va\0lue\n", 21);
    QTest::newRow("not UTF-8") << QByteArray("[General]\nkey=\xff\xfe\n");
    QTest::newRow("a section never closed") << QByteArray("[General\nkey=value\n");
}

void TestPlatform::settingsFileThatIsNoTextIsUnreadable()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = privateConfig(dir);
    QVERIFY(QDir(config).mkpath("maker"));
    QFile file(config + "/maker/tool.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    WSettings settings("maker", "tool");
    QVERIFY(settings.Load() == WSettings::Loaded::Unreadable);
    QVERIFY(settings.Values().empty());
    // A change puts the settings in force in place of the damaged file.
    QVERIFY(settings.Set("key", "value"));
    WSettings later("maker", "tool");
    QVERIFY(later.Load() == WSettings::Loaded::Read);
    QVERIFY((later.Values() == std::map<std::string, std::string>{{"key", "value"}}));
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
