// The faces the window is drawn in: every control of the form, and on
// Windows also the table's context menu, the tool tips, message boxes and
// the progress of a print, resolve to the sans-serif face the layout was
// measured with (which the Windows build brings along), never to a bitmap
// dialog face or a platform substitute. Each family is listed as the test
// reads it. On Linux the menus and message boxes keep the desktop's face.
#include "FormDriver.h"
#include "WExeApplication.h"
#include "WMessageBox.h"
#include "WProgressDialog.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QMenu>
#include <QToolTip>

namespace {

const QString measuredFace = QStringLiteral("DejaVu Sans");

// The family the widget is drawn in, as the font machinery resolved it.
QString drawnFamily(const QWidget &widget) { return QFontInfo(widget.font()).family(); }

// Runs `open`, which brings up a window of kind T in a loop of its own, and
// gives the family of that window once it is visible; it is then closed.
template <typename T>
QString familyOfPopup(const std::function<void()> &open, const std::function<void(T &)> &close)
{
    QString family;
    QTimer timer;
    QDeadlineTimer deadline(10000);
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *popup = qobject_cast<T *>(window);
            if (popup && popup->isVisible()) {
                family = drawnFamily(*popup);
                close(*popup);
                return;
            }
        }
        if (deadline.hasExpired())
            if (QWidget *modal = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                   : QApplication::activeModalWidget())
                modal->close();
    });
    timer.start();
    open();
    return family;
}

} // namespace

class TestFaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlOfTheForm();
    void windowsOfTheirOwn_data();
    void windowsOfTheirOwn();

private:
    CalcForm *m_form = nullptr;
};

void TestFaces::initTestCase()
{
    WExeApplication::UseOwnFaces();
    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestFaces::cleanupTestCase() { delete m_form; }

void TestFaces::everyControlOfTheForm()
{
    QWidget *window = m_form->GetWidget();
    QStringList wrong;
    int named = 0;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++named;
        const QString family = drawnFamily(*control);
        qInfo("%s: %s", qPrintable(control->objectName()), qPrintable(family));
        if (family != measuredFace)
            wrong << control->objectName() + QStringLiteral(": ") + family;
    }
    qInfo("the form: %s", qPrintable(drawnFamily(*window)));
    QCOMPARE(drawnFamily(*window), measuredFace);
    // Every control of the template: the buttons, boxes, options, labels,
    // frames and the results list.
    QVERIFY2(named >= 40, qPrintable(QString::number(named)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
}

void TestFaces::windowsOfTheirOwn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the table's context menu") << "menu";
    QTest::newRow("a message box") << "message";
    QTest::newRow("the progress of a print") << "progress";
    QTest::newRow("a tool tip") << "tip";
}

void TestFaces::windowsOfTheirOwn()
{
#ifndef Q_OS_WIN
    QSKIP("on Linux menus and message boxes are drawn in the desktop's face");
#endif
    QFETCH(QString, kind);
    QString family;
    if (kind == "menu") {
        QWidget *list = controlOf(*m_form, QStringLiteral("BarrelList"));
        QVERIFY(list);
        auto *target = qobject_cast<QAbstractScrollArea *>(list) ? static_cast<QAbstractScrollArea *>(list)->viewport()
                                                                 : list;
        family = familyOfPopup<QMenu>(
            [target] {
                // To the list's viewport, where a right click lands.
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(target, &event);
            },
            [](QMenu &menu) { menu.close(); });
    } else if (kind == "message") {
        family = familyOfPopup<QMessageBox>(
            [this] { WMessageBox::Show(m_form, "Print", "A message.", WMessageBox::Kind::Information); },
            [](QMessageBox &box) { box.accept(); });
    } else if (kind == "progress") {
        WProgressDialog::SetShowDelay(0);
        WProgressDialog progress;
        progress.SetOwner(m_form);
        progress.Start("Printing...", 10);
        QVERIFY(progress.Step(1));
        QWidget *shown = nullptr;
        QTRY_VERIFY((shown = QApplication::activeModalWidget()) != nullptr ||
                    [&shown] {
                        for (QWidget *w : QApplication::topLevelWidgets())
                            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                                shown = w;
                        return shown != nullptr;
                    }());
        family = drawnFamily(*shown);
        progress.Finish();
        WProgressDialog::SetShowDelay(1000);
    } else {
        family = QFontInfo(QToolTip::font()).family();
    }
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(family));
    QCOMPARE(family, measuredFace);
}

QTEST_MAIN(TestFaces)
#include "tst_faces.moc"
