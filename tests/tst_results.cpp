// The results list as a user meets it: rows added by Compute Barrel Weight
// after typing or pasting into the boxes, read back from what the list draws,
// what its tooltip shows and what Ctrl+C copies, and where it scrolls.
#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

QString qs(const WString &text) { return QString::fromStdString(text.str()); }

class TestResults : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void standInsOnScreen_data();
    void standInsOnScreen();
    void longRowDrawnOnlyAsFarAsItShows();
    void newRowsFollowedUnlessScrolledUp();
    void rightToLeftKeepsTheColumns_data();
    void rightToLeftKeepsTheColumns();
    void tooltipForCutRows_data();
    void tooltipForCutRows();
    void copyGivesTheSelectedRow();
    void keysMoveTheSelection_data();
    void keysMoveTheSelection();
    void appendRepaintsItsOwnLine_data();
    void appendRepaintsItsOwnLine();
    void scrollBarDrawnAgainOnlyWhenItChanges_data();
    void scrollBarDrawnAgainOnlyWhenItChanges();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    QAbstractItemView *list() { return resultsList(m_form->GetWidget()); }
    void paste(const char *name, const QString &text);
    void compute(int times = 1);
    QString lastRow() { return qs(m_form->BarrelList->GetString(m_form->BarrelList->GetCount() - 1)); }
    // The tooltip of the last row as a hover over it shows it, as plain text;
    // a null string when no tooltip shows.
    QString hoverLastRow();

    std::unique_ptr<CalcForm> m_form;
};

void TestResults::init()
{
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(QTest::qWaitForWindowExposed(m_form->GetWidget()));
}

void TestResults::cleanup()
{
    QToolTip::hideText();
    m_form.reset();
}

void TestResults::paste(const char *name, const QString &text)
{
    QLineEdit *edit = box(name);
    QVERIFY2(edit, name);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
}

void TestResults::compute(int times)
{
    for (int i = 0; i < times; ++i) {
        click("ComputeBarrelWeight");
        QCoreApplication::processEvents();
    }
}

QString TestResults::hoverLastRow()
{
    QAbstractItemView *view = list();
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    view->scrollTo(last);
    QCoreApplication::processEvents();
    const QPoint at = view->visualRect(last).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    if (!QToolTip::isVisible())
        return {};
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
}

// The tooltip's window, while one shows.
QWidget *tipWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

// A pasted character that would break, reorder or hide part of the row is
// drawn as a visible stand-in; the row itself keeps it.
void TestResults::standInsOnScreen_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("right-to-left override") << "textThreadLength" << u"1.0\u202E"_s << u"1.0\uFFFD"_s;
    QTest::newRow("right-to-left isolate") << "textMuzDiameter" << u".825\u2067"_s << u".825\uFFFD"_s;
    QTest::newRow("left-to-right mark") << "textFluteWidth" << u".219\u200E"_s << u".219\uFFFD"_s;
    QTest::newRow("CR LF") << "textCylDiameter" << u"1.20\r\n"_s << u"1.20\u240D\u240A"_s;
    QTest::newRow("NUL") << "textThreadDiameter" << QStringLiteral("1.00") + QChar(0) + "9"
                         << u"1.00\u24009"_s;
    QTest::newRow("tab and DEL") << "textFluteDepth" << u".1\t25\u007F"_s << u".1\u240925\u2421"_s;
    QTest::newRow("C1 control") << "textFluteLength" << u"18.0\u0085"_s << u"18.0\uFFFD"_s;
    QTest::newRow("line and paragraph separators") << "textBoreSize" << u".308\u2028\u2029"_s
                                                   << u".308\uFFFD\uFFFD"_s;
}

void TestResults::standInsOnScreen()
{
    QFETCH(QString, boxName);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    paste(qPrintable(boxName), pasted);
    compute();
    const QString row = lastRow();
    // The bore size is not part of a row; the others are, as typed.
    QCOMPARE(row.contains(pasted), boxName != "textBoreSize");
    QCOMPARE(listRows(m_form->GetWidget()).constLast(), row);
    QCOMPARE(m_form->BarrelList->GetCount(), 1);

    // Wide enough for the whole row: every character is drawn, in order.
    list()->resize(4000, list()->height());
    const QString drawn = listShown(m_form->GetWidget()).constLast();
    QCOMPARE(drawn, QString(row).replace(pasted, shown));
    QVERIFY(drawn.endsWith(QLatin1String("    0.001924")));
}

// A row of a full box is drawn from as many characters as the list is wide,
// not from its hundred thousand; the row itself stays whole.
void TestResults::longRowDrawnOnlyAsFarAsItShows()
{
    // The same number as the template's, in the most characters a box holds.
    const QString digits = QStringLiteral(".125") + QString(32763, QLatin1Char('0'));
    paste("textFluteDepth", digits);
    compute(2);
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    const QString row = lastRow();
    QVERIFY(row.contains(digits));
    QVERIFY(row.endsWith(QLatin1String("    0.001924")));
    QCOMPARE(listRows(m_form->GetWidget()), QStringList({row, row}));

    const QString drawn = listShown(m_form->GetWidget()).constLast();
    QVERIFY(row.startsWith(drawn));
    QVERIFY2(drawn.size() < 1000, qPrintable(QString::number(drawn.size())));
    // Yet enough to reach the list's right edge.
    QVERIFY(list()->fontMetrics().horizontalAdvance(drawn) >= list()->viewport()->width());
}

// While the last row is in view each new row scrolls into view; a user who
// scrolled up stays where they are until they go back to the end.
void TestResults::newRowsFollowedUnlessScrolledUp()
{
    QAbstractItemView *view = list();
    const auto lastRowInView = [view] {
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        return view->viewport()->rect().contains(view->visualRect(last));
    };
    compute();
    const int visibleRows = view->viewport()->height() / view->visualRect(view->model()->index(0, 0)).height();
    for (int i = 1; i < visibleRows + 10; ++i) {
        compute();
        QVERIFY2(lastRowInView(), qPrintable(QStringLiteral("after row %1").arg(i + 1)));
    }
    QVERIFY(view->verticalScrollBar()->value() > 0);

    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    compute(3);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->indexAt(QPoint(2, 2)).row(), 0);
    QVERIFY(!lastRowInView());

    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    compute(2);
    QVERIFY(lastRowInView());
    QCOMPARE(m_form->BarrelList->GetCount(), visibleRows + 15);
}

void TestResults::rightToLeftKeepsTheColumns_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("Hebrew") << u"\u05e9\u05dc\u05d5\u05dd"_s;
    QTest::newRow("Arabic") << u"\u0645\u0631\u062d\u0628\u0627"_s;
}

// A right-to-left word in a box moves no column of its row: drawn, the rest
// of the row looks the same as behind a left-to-right word in its place,
// shifted only by the words' difference in width.
void TestResults::rightToLeftKeepsTheColumns()
{
    QFETCH(QString, word);
    paste("textThreadLength", word + u" 1.5"_s);
    compute();
    paste("textThreadLength", u"abcd 1.5"_s);
    compute();
    QAbstractItemView *view = list();
    view->resize(1600, view->height());
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // How many dark pixels each pixel column of a row holds.
    const auto profile = [&](int row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QList<int> dark;
        for (int x = 0; x < int(rect.width() * ratio); ++x) {
            int count = 0;
            for (int y = int(rect.top() * ratio); y < int(rect.bottom() * ratio); ++y)
                count += qGray(image.pixel(x, y)) < 128;
            dark << count;
        }
        return dark;
    };
    const QList<int> rtl = profile(0);
    const QList<int> ltr = profile(1);
    // Where each field behind the word begins: runs of pixel columns with
    // ink, between gaps of at least a space's width. Each run of one
    // direction is placed on whole pixels of its own, so a field may sit a
    // few pixels off; a field out of place is whole glyphs away, and a row
    // reordered around the word has its fields in another order.
    const auto fields = [](const QList<int> &dark, int from) {
        QList<int> starts;
        int gap = 1000;
        for (int x = from; x < dark.size(); ++x) {
            if (dark[x] == 0) {
                ++gap;
                continue;
            }
            if (gap >= 4)
                starts << x;
            gap = 0;
        }
        return starts;
    };
    // Behind "1.5": the fields from a fifth of the list's width on.
    const QList<int> after = fields(rtl, int(rtl.size() * 0.2));
    const QList<int> expected = fields(ltr, int(rtl.size() * 0.2));
    QVERIFY(after.size() >= 8);
    QCOMPARE(after.size(), expected.size());
    const int shift = expected.first() - after.first();
    for (qsizetype i = 0; i < after.size(); ++i)
        QVERIFY2(std::abs(expected[i] - after[i] - shift) <= 4,
                 qPrintable(QString("field %1 at %2, not %3").arg(i).arg(after[i]).arg(expected[i] - shift)));
}

// A hover over a row cut at the list's edge shows the row, up to its first
// 2,000 characters, with the same stand-ins; a row that fits shows no tip.
void TestResults::tooltipForCutRows_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("listWidth"); // 0: as the form has it
    QTest::addColumn<bool>("tip");
    QTest::newRow("row cut at the edge") << u"27.0\u202E"_s << 0 << true;
    QTest::newRow("row that fits") << u"27.0"_s << 4000 << false;
    QTest::newRow("row longer than a tip") << QString(5000, QLatin1Char('7')) << 4000 << true;
    QTest::newRow("markup stays text") << u"<b>27.0</b>"_s << 0 << true;
    QTest::newRow("numbers are not split") << u"27.0 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825 "
                                              u".825 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825 .825"_s
                                           << 0 << true;
}

void TestResults::tooltipForCutRows()
{
    QFETCH(QString, pasted);
    QFETCH(int, listWidth);
    QFETCH(bool, tip);
    paste("textBarrelLength", pasted);
    compute();
    if (listWidth > 0)
        list()->resize(listWidth, list()->height());
    const QString row = lastRow();
    const QString shown = hoverLastRow();
    if (!tip) {
        QVERIFY2(shown.isNull(), qPrintable(shown));
        return;
    }
    const QString expected = QString(row).replace(u'\u202E', u'\uFFFD').left(2000);
    // The tip's lines: each word a first-strong isolate, the lines joined
    // are the row, and a line breaks only at a space, unless a word is
    // wider than a whole line.
    const QStringList lines = shown.split(u'\n');
    QStringList plain;
    for (const QString &line : lines) {
        for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
            QVERIFY2(word.startsWith(u'\u2068') && word.endsWith(u'\u2069') && word.count(u'\u2068') == 1,
                     qPrintable(word));
        plain << QString(line).remove(u'\u2068').remove(u'\u2069');
    }
    QCOMPARE(plain.join(QString()), expected);
    for (qsizetype i = 0; i + 1 < plain.size(); ++i)
        QVERIFY2(plain[i].endsWith(u' ') || plain[i + 1].startsWith(u' ') || !plain[i].contains(u' '),
                 qPrintable(plain[i] + u'|' + plain[i + 1]));
    // The whole tip on the screen.
    const QWidget *window = tipWindow();
    QVERIFY(window);
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->geometry()),
             qPrintable(QString("tip at %1,%2 %3x%4 on %5,%6 %7x%8").arg(window->geometry().x()).arg(window->geometry().y()).arg(window->geometry().width()).arg(window->geometry().height()).arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height())));
}

// Ctrl+C copies the selected row exactly as the table holds it: whole, and
// with the characters that the list draws as stand-ins.
void TestResults::copyGivesTheSelectedRow()
{
    paste("textThreadLength", u"1.0\u202E\r\n"_s);
    compute();
    paste("textThreadLength", QStringLiteral("2.0"));
    compute();
    const QStringList rows{qs(m_form->BarrelList->GetString(0)), qs(m_form->BarrelList->GetString(1))};
    QVERIFY(rows[0] != rows[1]);

    QAbstractItemView *view = list();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), rows[0]);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), rows[1]);
    QCOMPARE(listRows(m_form->GetWidget()), rows);
}

// The keys move the selected row as in a table of one column: a row, a page
// of whole rows, or with Ctrl to either end; Tab goes down a row.
void TestResults::keysMoveTheSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("pages"); // how far the selection moves, in pages
    QTest::addColumn<int>("rows");  // and in rows
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0 << 1;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 0 << -1;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 1 << 0;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << -1 << 0;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0 << 1;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 0 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 0 << 0 << 0;
    // Far enough to be clamped at either end.
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << -100 << 0;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 100 << 0;
}

void TestResults::keysMoveTheSelection()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, pages);
    QFETCH(int, rows);
    QAbstractItemView *view = list();
    compute();
    const int pageRows = view->viewport()->height() / view->visualRect(view->model()->index(0, 0)).height();
    const int count = 4 * pageRows;
    compute(count - 1);
    const int from = 2 * pageRows;
    view->scrollTo(view->model()->index(from, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(from, 0)).center());
    QCOMPARE(view->currentIndex().row(), from);

    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const int expected = std::clamp(from + pages * pageRows + rows, 0, count - 1);
    QCOMPARE(view->currentIndex().row(), expected);
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), expected);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
}

// Records the parts of the list that are drawn.
class PaintLog : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A new row draws its own line (the rows above are moved, not drawn again).
void TestResults::appendRepaintsItsOwnLine_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::newRow("list not yet full") << 2;
    QTest::newRow("list scrolling") << 60;
}

void TestResults::appendRepaintsItsOwnLine()
{
    QFETCH(int, rowsBefore);
    compute(rowsBefore);
    QWidget *viewport = list()->viewport();
    viewport->repaint();
    PaintLog log;
    viewport->installEventFilter(&log);
    compute();
    QCoreApplication::processEvents();
    viewport->removeEventFilter(&log);
    const QModelIndex last = list()->model()->index(rowsBefore, 0);
    const QRect line = list()->visualRect(last);
    QVERIFY(viewport->rect().contains(line));
    QVERIFY2(line.contains(log.painted.boundingRect()) && !log.painted.isEmpty(),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4, new line at %5")
                            .arg(log.painted.boundingRect().x())
                            .arg(log.painted.boundingRect().y())
                            .arg(log.painted.boundingRect().width())
                            .arg(log.painted.boundingRect().height())
                            .arg(line.y())));
}

// At the end of a long list a new row moves the scroll bar's range and value
// but not its handle: the bar is not drawn again, and what the screen shows
// of it is still what drawing it anew gives. Where the handle moves, it is
// drawn again.
void TestResults::scrollBarDrawnAgainOnlyWhenItChanges_data()
{
    QTest::addColumn<int>("pagesBefore");
    QTest::addColumn<bool>("drawnAgain");
    QTest::newRow("just past a page: the handle shrinks") << 1 << true;
    QTest::newRow("a thousand pages: the handle stays") << 1000 << false;
}

void TestResults::scrollBarDrawnAgainOnlyWhenItChanges()
{
    QFETCH(int, pagesBefore);
    QFETCH(bool, drawnAgain);
    // From 6.9 on the bar is drawn again as the toolkit draws it (the looks
    // it is judged by were checked up to 6.8); on 6.11 the bar on screen and
    // a fresh drawing of it differ in any case, so only the drawing is seen.
    const bool judged = QT_VERSION < QT_VERSION_CHECK(6, 9, 0);
    drawnAgain = drawnAgain || !judged;
    QAbstractItemView *view = list();
    compute();
    const int page = view->viewport()->height() / view->visualRect(view->model()->index(0, 0)).height();
    const WString row = m_form->BarrelList->GetString(0);
    while (m_form->BarrelList->GetCount() < pagesBefore * page + 2)
        QVERIFY(m_form->BarrelList->AddString(row) >= 0);
    // The bar is shown by a queued call once its range grows.
    QScrollBar *bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // Its first show leaves repaints of its own behind.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());

    PaintLog log;
    bar->installEventFilter(&log);
    compute();
    QCoreApplication::processEvents();
    bar->removeEventFilter(&log);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(!log.painted.isEmpty(), drawnAgain);
    if (!judged)
        return;

    QWidget *window = m_form->GetWidget();
    const QRect onWindow(bar->mapTo(window, QPoint(0, 0)), bar->size());
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), onWindow.x(), onWindow.y(), onWindow.width(), onWindow.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!drawn.isNull());
    COMPARE_PICTURES(shown, drawn);
}

} // namespace

QTEST_MAIN(TestResults)
#include "tst_results.moc"
