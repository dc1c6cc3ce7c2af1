// The Results Table readable as it opens: every column as wide as its
// heading and its cells (a material's or a group's name whole), kept widths
// never narrower than a heading, the columns fitted again when the look's
// font changes, and the numbers of a column aligned on their decimal points.
#include "CalcForm.h"
#include "FormDriver.h"
#include "MenuPath.h"
#include "ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTableWidget>
#include <QScrollBar>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives a real CalcForm by clicks and key presses, then measures what the results window laid out
// or painted. Each test gets a new form from init, sets up its barrels through the form's
// controls, and only then calls open, so the window meets finished rows. Widths are checked
// through the header and font metrics, alignment through the pixels of a grabbed image, and the
// comparison through the text, font and tooltip of its grid's items.
class TestResultsReadable : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnsFitTheirContents();
    void keptWidthsNeverCutAHeading();
    void fittedAgainWhenTheFontChanges();
    void numbersAlignedOnThePoint();
    void compareShowsEveryFigureAndMarksDifferences();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    void newForm()
    {
        m_form = std::make_unique<CalcForm>();
        QVERIFY(m_form->Create(nullptr));
        QVERIFY(showInFront(*m_form));
    }
    // Null stands for both a missing view and a window not exposed in time, so one QVERIFY on the
    // result covers either. Waiting for exposure matters because the tests measure the layout at
    // once.
    QTableView *open()
    {
        QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
        QTableView *view = resultsView();
        return view && QTest::qWaitForWindowExposed(view->window()) ? view : nullptr;
    }
    void chooseMaterial(const QString &name)
    {
        QAction *item = materialItem(window(), name);
        QVERIFY2(item, qPrintable("no material " + name));
        item->trigger();
    }
    // Every cell's text fits its column, and every heading.
    static void verifyAllShown(QTableView *view)
    {
        QHeaderView *header = view->horizontalHeader();
        const QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            // The size hint is the header's own measure of what the heading needs, so no text
            // width is worked out here.
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(u"%1: %2 < %3"_s.arg(heading).arg(header->sectionSize(c)).arg(header->sectionSizeHint(c))));
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex cell = model->index(r, c);
                // A cell may have a font of its own, which can be wider than the view's. The
                // view's font counts only where the model gives none.
                const QVariant font = cell.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                const QString text = cell.data().toString();
                // Six pixels are kept over the bare text for the cell's margins: a text 40 pixels
                // wide needs a column of at least 46.
                QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(text) + 6,
                         qPrintable(u"%1, row %2: \"%3\" in %4"_s.arg(heading).arg(r + 1).arg(text).arg(header->sectionSize(c))));
            }
        }
    }

    // Declared before m_form, so it is destroyed after it: the folder outlasts any form that still
    // keeps settings there.
    QTemporaryDir m_home;
    std::unique_ptr<CalcForm> m_form;
};

void TestResultsReadable::init()
{
    QVERIFY(m_home.isValid());
    // A home of each test's own: the widths are kept there.
    const QString home = m_home.path() + "/" + QTest::currentTestFunction();
    // Set before the form is built, so that it finds this home from its start. A second form made
    // within one test gets the same home, as the folder is named after the test function.
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    newForm();
}

void TestResultsReadable::cleanup() { m_form.reset(); }

void TestResultsReadable::columnsFitTheirContents()
{
    chooseMaterial("416R stainless");
    click("nonstandardTaperOption");
    click("FlutingOnCheckBox");
    chooseMaterial("Steel");
    QTableView *view = open();
    QVERIFY(view);
    verifyAllShown(view);
}

void TestResultsReadable::keptWidthsNeverCutAHeading()
{
    click("ComputeBarrelWeight");
    QTableView *view = open();
    QVERIFY(view);
    // Twelve pixels are asked of every column, and the header raises that to its minimum section
    // size if that is larger.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->horizontalHeader()->resizeSection(c, 12);
    view->window()->close();
    // The old form goes before newForm builds the next. Assigning over m_form would construct the
    // new one while the old still lived, and it could read the widths before the old one had
    // finished with them.
    m_form.reset();
    newForm();
    click("ComputeBarrelWeight");
    view = open();
    QVERIFY(view);
    QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < view->model()->columnCount(); ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
}

void TestResultsReadable::fittedAgainWhenTheFontChanges()
{
    click("hunterTaperOption");
    QTableView *view = open();
    QVERIFY(view);
    // The font is set on the window, not the view, so it reaches the table by inheritance, as a
    // change of look would. At 1.6 times, 10 points become 16, too large for widths fitted to the
    // old font.
    QFont font = view->window()->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    view->window()->setFont(font);
    // Lets posted events run, so that a fitting put off to the event loop is done before the
    // widths are measured.
    QApplication::processEvents();
    verifyAllShown(view);
}

// "26" stands with its last digit where "26.0"'s 6 stands, and ".308" with
// its point under "1.25"'s.
void TestResultsReadable::numbersAlignedOnThePoint()
{
    // The length is typed as text, so one barrel can be entered with no decimals, one or three.
    const auto row = [this](const QString &barrel) {
        box("textBarrelLength")->setText(barrel);
        click("ComputeBarrelWeight");
    };
    row("26");
    row("26.0");
    row("26.125");
    QTableView *view = open();
    QVERIFY(view);
    // A selection's colour or the current cell's focus frame would be counted as ink below.
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    const int column = headings(view).indexOf(u"Barrel Length (in)"_s);
    QVERIFY(column >= 0);
    view->scrollTo(view->model()->index(0, column));
    const QImage shot = view->viewport()->grab().toImage();
    // The right end of the ink in the cell of `row`.
    const auto inkEnd = [&](int r) {
        const QRect cell = view->visualRect(view->model()->index(r, column));
        // The background is sampled in each cell, just inside its corner, so rows of different
        // shades work too. The scan stays off the cell's edges, where a grid line would pass for
        // ink.
        const QRgb background = shot.pixel(cell.left() + 1, cell.top() + 1);
        // Stays -1 for a cell with no ink, which the check that all three ends are above zero
        // catches.
        int end = -1;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
                if (shot.pixel(x, y) != background)
                    end = std::max(end, x);
        return end;
    };
    const QVariant font = view->model()->index(0, column).data(Qt::FontRole);
    QVERIFY(font.isValid());
    const int digit = QFontMetrics(font.value<QFont>()).horizontalAdvance(QLatin1Char('0'));
    const int plain = inkEnd(0), one = inkEnd(1), three = inkEnd(2);
    QVERIFY(plain > 0 && one > 0 && three > 0);
    // Each decimal a digit's width: the "6"s stand one above the other.
    QVERIFY2(std::abs((three - 2 * digit) - one) <= 1, qPrintable(u"%1 %2 %3"_s.arg(plain).arg(one).arg(three)));
    // Here the two places are the point and the zero of "26.0", the point taken as a digit wide.
    // With digits 7 pixels wide and "26.0" ending at 90, "26" must end at 76 and "26.125" at 104,
    // give or take a pixel for the differing shapes of the last figures.
    QVERIFY2(std::abs((one - 2 * digit) - plain) <= 1, qPrintable(u"%1 %2 %3"_s.arg(plain).arg(one).arg(three)));
}

// Compare opens wide enough for both rows, gives every figure Barrel Details
// gives for each row's barrel (as that window shows them for the same
// boxes), and marks the fields in which the rows differ.
void TestResultsReadable::compareShowsEveryFigureAndMarksDifferences()
{
    click("varmitTaperOption");
    box("textBarrelLength")->setText("26");
    click("ComputeBarrelWeight");
    chooseMaterial("416R stainless");
    box("textBarrelLength")->setText("24.5");
    click("ComputeBarrelWeight");
    // Called after the last Compute, so the boxes and the last row describe the same barrel.
    m_form->ShowDetails();
    QWidget *details = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QLineEdit *>(u"firstFrequencyText"_s))
            details = top;
    QVERIFY(details);
    const auto detail = [details](const char *name) {
        return details->findChild<QLineEdit *>(QString::fromLatin1(name))->text().trimmed();
    };
    QTableView *view = open();
    QVERIFY(view);
    // The group's own row against the last.
    pickRows(view, {0, view->model()->rowCount() - 1});
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTableWidget *grid = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == "CompareRows"_L1 && top->isVisible())
            grid = top->findChild<QTableWidget *>();
    QVERIFY(grid);
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    // Finds a field's row by its name in column 0, or -1. Columns 1 and 2 hold rows A and B.
    const auto line = [grid](const QString &field) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == field)
                return r;
        return -1;
    };
    // Row B is the form's barrel, which Barrel Details shows.
    const QList<std::pair<QString, const char *>> figures = {
        {u"First Natural Frequency (Hz)"_s, "firstFrequencyText"},
        {u"Second Natural Frequency (Hz)"_s, "secondFrequencyText"},
        {u"Muzzle Deflection Under 1 lb (in)"_s, "tipDeflectionText"},
        {u"Self-Weight Sag (in)"_s, "sagText"},
        {u"Balance Point (from breech face) (in)"_s, "balancePointText"},
    };
    for (const auto &[field, name] : figures) {
        const int r = line(field);
        QVERIFY2(r >= 0, qPrintable(field));
        QVERIFY2(!grid->item(r, 1)->text().isEmpty(), qPrintable(field));
        // A prefix is enough, since the box may show more after the figure than the grid does. Row
        // A has no such window to be held against, so its figure need only be there.
        QVERIFY2(detail(name).startsWith(grid->item(r, 2)->text()),
                 qPrintable(field + ": " + detail(name) + " against " + grid->item(r, 2)->text()));
    }
    for (const QString &field : {u"Barrel Length (in)"_s, u"Material"_s, u"Barrel Weight (lb)"_s,
                                 u"First Natural Frequency (Hz)"_s}) {
        const int r = line(field);
        QVERIFY2(r >= 0 && grid->item(r, 1)->font().bold(), qPrintable(field));
        QCOMPARE(grid->item(r, 2)->toolTip(), u"A and B differ"_s);
    }
    // Nothing in this test changes these two between the rows, so they must stay unmarked.
    for (const QString &field : {u"Bore Size (in)"_s, u"Cylinder Length (in)"_s}) {
        const int r = line(field);
        QVERIFY2(r >= 0 && !grid->item(r, 1)->font().bold() && grid->item(r, 1)->toolTip().isEmpty(),
                 qPrintable(field));
    }
    // Every column in view: nothing to scroll sideways.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
}

} // namespace

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestResultsReadable)
#include "tst_results_readable.moc"
