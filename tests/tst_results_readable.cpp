// The Results Table readable as it opens: every column as wide as its
// heading and its cells (a material's or a group's name whole), kept widths
// never narrower than a heading, the columns fitted again when the look's
// font changes, and the numbers of a column aligned on their decimal points.
#include "CalcForm.h"
#include "FormDriver.h"
#include "ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class TestResultsReadable : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnsFitTheirContents();
    void keptWidthsNeverCutAHeading();
    void fittedAgainWhenTheFontChanges();
    void numbersAlignedOnThePoint();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    void newForm()
    {
        m_form = std::make_unique<CalcForm>();
        QVERIFY(m_form->Create(nullptr));
        QVERIFY(showInFront(*m_form));
    }
    QTableView *open()
    {
        QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
        QTableView *view = resultsView();
        return view && QTest::qWaitForWindowExposed(view->window()) ? view : nullptr;
    }
    void chooseMaterial(const QString &name)
    {
        for (QAction *action : window()->findChildren<QAction *>())
            if (action->text().remove('&').startsWith(name + " (")) {
                action->trigger();
                return;
            }
        QFAIL(qPrintable("no material " + name));
    }
    // Every cell's text fits its column, and every heading.
    static void verifyAllShown(QTableView *view)
    {
        QHeaderView *header = view->horizontalHeader();
        const QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(u"%1: %2 < %3"_s.arg(heading).arg(header->sectionSize(c)).arg(header->sectionSizeHint(c))));
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex cell = model->index(r, c);
                const QVariant font = cell.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                const QString text = cell.data().toString();
                QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(text) + 6,
                         qPrintable(u"%1, row %2: \"%3\" in %4"_s.arg(heading).arg(r + 1).arg(text).arg(header->sectionSize(c))));
            }
        }
    }

    QTemporaryDir m_home;
    std::unique_ptr<CalcForm> m_form;
};

void TestResultsReadable::init()
{
    QVERIFY(m_home.isValid());
    // A home of each test's own: the widths are kept there.
    const QString home = m_home.path() + "/" + QTest::currentTestFunction();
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
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->horizontalHeader()->resizeSection(c, 12);
    view->window()->close();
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
    QFont font = view->window()->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    view->window()->setFont(font);
    QApplication::processEvents();
    verifyAllShown(view);
}

// "26" stands with its last digit where "26.0"'s 6 stands, and ".308" with
// its point under "1.25"'s.
void TestResultsReadable::numbersAlignedOnThePoint()
{
    const auto row = [this](const QString &barrel) {
        box("textBarrelLength")->setText(barrel);
        click("ComputeBarrelWeight");
    };
    row("26");
    row("26.0");
    row("26.125");
    QTableView *view = open();
    QVERIFY(view);
    view->clearSelection();
    view->setCurrentIndex(QModelIndex());
    const int column = headings(view).indexOf(u"Barrel Length (in)"_s);
    QVERIFY(column >= 0);
    view->scrollTo(view->model()->index(0, column));
    const QImage shot = view->viewport()->grab().toImage();
    // The right end of the ink in the cell of `row`.
    const auto inkEnd = [&](int r) {
        const QRect cell = view->visualRect(view->model()->index(r, column));
        const QRgb background = shot.pixel(cell.left() + 1, cell.top() + 1);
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
    QVERIFY2(std::abs((one - 2 * digit) - plain) <= 1, qPrintable(u"%1 %2 %3"_s.arg(plain).arg(one).arg(three)));
}

} // namespace

QTEST_MAIN(TestResultsReadable)
#include "tst_results_readable.moc"
