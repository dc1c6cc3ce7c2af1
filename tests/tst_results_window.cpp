// The Results Table window as a user meets it: opened by its keys and by a
// double-click on the list, its columns against the CSV's fields, sorting
// by each kind of column, Copy and Save limited to the selected rows, Delete
// Rows with its undo beside Clear Table's, a note typed into its cell and
// carried into the CSV and the page, two rows compared, its size kept.
#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "MenuPath.h"
#include "ModalAnswers.h"
#include "ResultsView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Table = QList<QStringList>;

// The window's rows as it shows them, top to bottom.
Table shownRows(const QTableView *view)
{
    Table out;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data(Qt::EditRole).toString();
        out << row;
    }
    return out;
}

// The list row each shown row stands for, numbered from 1, top to bottom.
QStringList shownNumbers(const QTableView *view)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->headerData(r, Qt::Vertical).toString();
    return out;
}

QAction *menuCommand(const QTableView *view, int command)
{
    return view->window()->findChild<QAction *>(QStringLiteral("command-%1").arg(command));
}

// Tab-separated lines, split into fields, the empty last line dropped.
Table splitLines(const QString &text, QChar separator = '\t')
{
    Table out;
    for (const QString &line : text.split('\n'))
        if (!line.isEmpty())
            out << line.split(separator);
    return out;
}

} // namespace

class TestResultsWindow : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensByKeysAndDoubleClick();
    void columnsAreTheCsvFields();
    void sortsEachKindOfColumn_data();
    void sortsEachKindOfColumn();
    void rowsAddedWhileSorted();
    void longTableSortsOffTheWindowThread();
    void copyAndSaveTakeTheSelection();
    void deleteRowsAndUndo();
    void deleteEveryRowAndUndo();
    void noteGoesIntoCsvAndPage();
    void noteComesBackWithOpenTable();
    void compareStatesDifferences();
    void compareInTheUnitsInForce();
    void numbersInTheProgramsFixedFace();
    void keepsSizeAndWidths();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    // Computes one row with the boxes given (name, text) typed first.
    void row(const QList<std::pair<QString, QString>> &texts);
    QTableView *open();
    // The Compare window's grid, once shown; its line of one field (A, B,
    // B - A, B - A in percent).
    static QTableWidget *compareGrid();
    static QStringList compareLine(QTableWidget *grid, const QString &field);
    QString csv() { return QString::fromStdString(m_form->TableText(true)); }
    QStringList listTexts() { return listRows(window()); }

    QTemporaryDir m_home;
    std::unique_ptr<CalcForm> m_form;
};

void TestResultsWindow::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // A home of the test's own: the window's size is kept there.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toLocal8Bit());
}

void TestResultsWindow::init()
{
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestResultsWindow::cleanup() { m_form.reset(); }

void TestResultsWindow::row(const QList<std::pair<QString, QString>> &texts)
{
    for (const auto &[name, text] : texts)
        box(name)->setText(text);
    click("ComputeBarrelWeight");
}

QTableWidget *TestResultsWindow::compareGrid()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == "CompareRows"_L1 && top->isVisible())
            return top->findChild<QTableWidget *>();
    return nullptr;
}

QStringList TestResultsWindow::compareLine(QTableWidget *grid, const QString &field)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == field) {
            QStringList out;
            for (int c = 1; c < grid->columnCount(); ++c)
                out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            return out;
        }
    return QStringList{"<no " + field + ">"};
}

QTableView *TestResultsWindow::open()
{
    QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    QTableView *view = resultsView();
    if (view && QTest::qWaitForWindowExposed(view->window()))
        return view;
    return nullptr;
}

void TestResultsWindow::opensByKeysAndDoubleClick()
{
    row({});
    row({{"textBarrelLength", "24"}});
    QVERIFY(!resultsView());
    QAbstractItemView *list = resultsList(window());
    // A double-click as the toolkit sees one: a click, then a second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualRect(list->model()->index(1, 0)).center());
    QTableView *view = resultsView();
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), 2);
    view->window()->close();
    QVERIFY(!resultsView());
    // Barrel > Results Table... in the menu bar.
    QAction *item = nullptr;
    // Its keys are shown beside it, after a tab.
    for (QAction *action : window()->findChildren<QAction *>())
        if (action->text().section('\t', 0, 0) == u"Results &Table\u2026"_s)
            item = action;
    QVERIFY(item);
    item->trigger();
    QVERIFY(resultsView());
    resultsView()->window()->close();
    QVERIFY(open());
    // Modeless: the form still takes a computation, and the window shows it.
    row({{"textBarrelLength", "22"}});
    QCOMPARE(resultsView()->model()->rowCount(), 3);
    QCOMPARE(resultsView()->model()->index(2, 1).data().toString(), "22"_L1);
}

// One column per CSV field, each cell the CSV's field for that row, whatever
// kind of row it is.
void TestResultsWindow::columnsAreTheCsvFields()
{
    QTest::keyClick(box("textFluteDepth"), Qt::Key_Comma);
    click("ComputeBarrelWeight");
    click("varmitTaperOption");
    box("textBoreSize")->setText("0.224 \"x\", y");
    click("FlutingOnCheckBox");
    QTableView *view = open();
    QVERIFY(view);
    const Table fields = [&] {
        Table out;
        // The CSV has no line breaks in these rows: a plain split reads it.
        for (const QString &line : csv().split("\r\n"_L1, Qt::SkipEmptyParts)) {
            QStringList row;
            QString field;
            bool quoted = false;
            for (int i = 0; i < line.size(); ++i) {
                const QChar ch = line[i];
                if (ch == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
                    field += line[++i];
                else if (ch == '"')
                    quoted = !quoted;
                else if (ch == ',' && !quoted)
                    row << std::exchange(field, QString());
                else
                    field += ch;
            }
            out << (row << field);
        }
        return out;
    }();
    QCOMPARE(fields.size(), 4);
    const QStringList shown = headings(view);
    QStringList sortedShown = shown, sortedCsv = fields[0];
    sortedShown.sort();
    sortedCsv.sort();
    QCOMPARE(sortedShown, sortedCsv);
    QCOMPARE(shown.first(), "Barrel Weight (lb)"_L1);
    QCOMPARE(shown.last(), "Note"_L1);
    const Table rows = shownRows(view);
    QCOMPARE(rows.size(), 3);
    for (int c = 0; c < shown.size(); ++c) {
        const int field = fields[0].indexOf(shown[c]);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rows[r][c], fields[r + 1][field]);
        // Numbers right-aligned, words left.
        const bool number = shown[c].contains("(in)"_L1) || shown[c].contains("(lb)"_L1) || shown[c] == "Number of Flutes"_L1;
        const auto align = Qt::Alignment(view->model()->index(0, c).data(Qt::TextAlignmentRole).toInt());
        QCOMPARE(bool(align & Qt::AlignRight), number);
    }
    // Each text as it was typed: nothing re-rounded.
    QCOMPARE(rows[2][headings(view).indexOf("Bore Size (in)")], "0.224 \"x\", y"_L1);
}

void TestResultsWindow::sortsEachKindOfColumn_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Flute widths 30, 9.5, 26, 9.5, 1e1: by the value read (1e1 is 10),
    // not by the text, equal values in the list's order both ways.
    QTest::newRow("number") << "Flute Width (in)" << QStringList{"2", "4", "5", "3", "1"}
                            << QStringList{"1", "3", "5", "2", "4"};
    // Groups: none, none, the 1.200 in varmint, the hunter twice ("1" < "N").
    QTest::newRow("words") << "Group" << QStringList{"1", "2", "3", "4", "5"} << QStringList{"4", "5", "3", "1", "2"};
    QTest::newRow("yes or no") << "Flute on" << QStringList{"1", "2", "3", "4", "5"}
                               << QStringList{"5", "1", "2", "3", "4"};
}

void TestResultsWindow::sortsEachKindOfColumn()
{
    QFETCH(QString, heading);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    row({{"textFluteWidth", "30"}});
    row({{"textFluteWidth", "9.5"}});
    box("textFluteWidth")->setText("26");
    click("varmitTaperOption");
    box("textFluteWidth")->setText("9.5");
    click("hunterTaperOption");
    box("textFluteWidth")->setText("1e1");
    click("FlutingOnCheckBox");
    const QStringList before = listTexts();
    QCOMPARE(before.size(), 5);
    QTableView *view = open();
    QVERIFY(view);
    clickHeading(view, heading);
    const QStringList up = shownNumbers(view);
    clickHeading(view, heading);
    const QStringList down = shownNumbers(view);
    // The third click: the list's order again.
    clickHeading(view, heading);
    QCOMPARE(shownNumbers(view), QStringList({"1", "2", "3", "4", "5"}));
    QCOMPARE(up, ascending);
    QCOMPARE(down, descending);
    // The form's own list never moves.
    QCOMPARE(listTexts(), before);
    // The keyboard's way: the current cell's column.
    view->setCurrentIndex(view->model()->index(0, headings(view).indexOf(heading)));
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shownNumbers(view), ascending);
}

// A row computed while the table is sorted takes its place in the order.
void TestResultsWindow::rowsAddedWhileSorted()
{
    row({{"textFluteWidth", "3"}});
    row({{"textFluteWidth", "1"}});
    QTableView *view = open();
    QVERIFY(view);
    clickHeading(view, "Flute Width (in)");
    row({{"textFluteWidth", "2"}});
    row({{"textFluteWidth", "1.0"}});
    QCOMPARE(shownNumbers(view), QStringList({"2", "4", "3", "1"}));
}

// Past the rows sorted at once the sort runs beside the window, and the
// window shows the sorted rows once it is done.
void TestResultsWindow::longTableSortsOffTheWindowThread()
{
    const int rows = WTableWindow::rowsSortedAtOnce + 500;
    WEventData record;
    // Flute widths 9, 8, ..., 0, 9, 8, ...: each width on every tenth row.
    for (int i = 0; i < rows; ++i) {
        m_form->textFluteWidth->SetText(WString::Format("%.0f", 9 - i % 10));
        m_form->ComputeBarrelWeight_Click(m_form->ComputeBarrelWeight, &record);
    }
    QTableView *view = open();
    QVERIFY(view);
    clickHeading(view, "Flute Width (in)");
    QTRY_VERIFY(!m_form->resultsWindow.Sorting());
    QCOMPARE(view->model()->rowCount(), rows);
    // The zeros first, in the list's order (rows 10, 20, ...), the nines last.
    const int width = headings(view).indexOf("Flute Width (in)");
    QCOMPARE(shownNumbers(view).mid(0, 3), QStringList({"10", "20", "30"}));
    QCOMPARE(view->model()->index(rows - 1, width).data().toString(), "9"_L1);
    QCOMPARE(view->model()->headerData(rows - 1, Qt::Vertical).toString(), QString::number(rows - 9));
    clickHeading(view, "Flute Width (in)");
    QTRY_VERIFY(!m_form->resultsWindow.Sorting());
    QCOMPARE(shownNumbers(view).mid(0, 3), QStringList({"1", "11", "21"}));
    clickHeading(view, "Flute Width (in)");
    QCOMPARE(shownNumbers(view).mid(0, 3), QStringList({"1", "2", "3"}));
}

void TestResultsWindow::copyAndSaveTakeTheSelection()
{
    for (const char *length : {"20", "21", "22", "23"})
        row({{"textBarrelLength", length}});
    const Table all = splitLines(csv().remove('\r'), ',');
    QTableView *view = open();
    QVERIFY(view);
    // Sorted the other way round first: the selection is of rows, not places.
    clickHeading(view, "Barrel Length (in)");
    clickHeading(view, "Barrel Length (in)");
    QCOMPARE(shownNumbers(view), QStringList({"4", "3", "2", "1"}));
    QCOMPARE(menuCommand(view, CalcForm::copyRows)->text(), "Copy"_L1);
    QVERIFY(!menuCommand(view, CalcForm::copyRows)->isEnabled());
    pickRows(view, {0, 2}); // list rows 4 and 2
    QCOMPARE(menuCommand(view, CalcForm::copyRows)->text(), "Copy 2 Rows"_L1);
    QCOMPARE(menuCommand(view, CalcForm::saveRowsAs)->text(), "Save 2 Rows As..."_L1);
    QCOMPARE(menuCommand(view, CalcForm::printRows)->text(), "Print 2 Rows..."_L1);
    QCOMPARE(menuCommand(view, CalcForm::deleteRows)->text(), "Delete 2 Rows"_L1);

    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList list = listTexts();
    QCOMPARE(QApplication::clipboard()->text(), list[1] + "\n" + list[3] + "\n");
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(splitLines(QApplication::clipboard()->text()).size(), 3);
    QCOMPARE(splitLines(QApplication::clipboard()->text())[1][0], "21"_L1);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("two.csv");
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) { return !named && (named = chooseFile(modal, path)); });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(named);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(splitLines(QString::fromUtf8(file.readAll()).remove('\r'), ','), Table({all[0], all[2], all[4]}));

    // Ctrl+A selects them all; the commands say so.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(menuCommand(view, CalcForm::copyRows)->text(), "Copy 4 Rows"_L1);
    QVERIFY(!menuCommand(view, CalcForm::compareRows)->isEnabled());
}

void TestResultsWindow::deleteRowsAndUndo()
{
    for (const char *length : {"20", "21", "22", "23", "24"})
        row({{"textBarrelLength", length}});
    const QStringList list = listTexts();
    const QString table = csv();
    const QStringList lines = table.split("\r\n"_L1);
    QTableView *view = open();
    QVERIFY(view);
    pickRows(view, {1, 3});
    QTest::keyClick(view, Qt::Key_Delete);
    // The list, its records (the CSV) and the window agree.
    QCOMPARE(listTexts(), QStringList({list[0], list[2], list[4]}));
    QCOMPARE(csv(), QStringList({lines[0], lines[1], lines[3], lines[5], ""}).join("\r\n"_L1));
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(shownRows(view)[1][1], "22"_L1);

    // Clear Table on top of it: one history, undone the last first.
    click("clearTable");
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(menuCommand(view, CalcForm::undoTable)->text(), "Undo Clear Table"_L1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listTexts(), QStringList({list[0], list[2], list[4]}));
    QCOMPARE(menuCommand(view, CalcForm::undoTable)->text(), "Undo Delete Rows"_L1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listTexts(), list);
    QCOMPARE(csv(), table);
    QCOMPARE(shownNumbers(view), QStringList({"1", "2", "3", "4", "5"}));
    QVERIFY(!menuCommand(view, CalcForm::undoTable)->isEnabled());
    // The rows put back are the ones selected.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 2);

    // Deleted rows come back between rows computed since.
    pickRows(view, {0});
    QTest::keyClick(view, Qt::Key_Delete);
    row({{"textBarrelLength", "25"}});
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listTexts().mid(0, 5), list);
    QCOMPARE(listTexts().size(), 6);
    QCOMPARE(csv().split("\r\n"_L1).mid(0, 6), lines.mid(0, 6));
}

void TestResultsWindow::deleteEveryRowAndUndo()
{
    for (const char *length : {"20", "21", "22"})
        row({{"textBarrelLength", length}});
    const QStringList list = listTexts();
    const QString table = csv();
    QTableView *view = open();
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(listTexts(), QStringList());
    QCOMPARE(menuCommand(view, CalcForm::undoTable)->text(), "Undo Delete Rows"_L1);
    // The form's own undo, in the list's menu, is the same history.
    auto *undo = resultsList(window())->findChild<QAction *>(QStringLiteral("command-%1").arg(CalcForm::undoClearTable));
    QVERIFY(undo && undo->isEnabled());
    QCOMPARE(undo->text(), "Undo Delete Rows"_L1);
    undo->trigger();
    QCOMPARE(listTexts(), list);
    QCOMPARE(csv(), table);
    QCOMPARE(view->model()->rowCount(), 3);
}

// A note typed into its cell goes into the CSV and the page, not into the
// list's row.
void TestResultsWindow::noteGoesIntoCsvAndPage()
{
    row({});
    row({{"textBarrelLength", "24"}});
    const QStringList list = listTexts();
    QTableView *view = open();
    QVERIFY(view);
    const int note = headings(view).indexOf("Note");
    view->setCurrentIndex(view->model()->index(1, note));
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, "customer Smith, 2 pcs");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been dealt with.
    QTRY_COMPARE(view->model()->index(1, note).data().toString(), "customer Smith, 2 pcs"_L1);
    QCOMPARE(listTexts(), list);
    const QStringList lines = csv().split("\r\n"_L1);
    QVERIFY2(lines[0].endsWith(",Note"_L1), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(","_L1), qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(",\"customer Smith, 2 pcs\""_L1), qPrintable(lines[2]));

    // The page: the note behind the row, at the same place on each line that
    // has one. The dialog is cancelled; the page is built before it.
    ModalAnswers answers([](QWidget *modal) {
        if (modal->objectName() != "printDialog"_L1 && !modal->inherits("QPrintDialog"))
            return false;
        static_cast<QDialog *>(modal)->reject();
        return true;
    });
    click("buttonPrint");
    const QString page = QString::fromStdString(m_form->pageText.str());
    const QStringList pageLines = QString(page).remove('\r').split('\n');
    const auto withNote = std::find_if(pageLines.begin(), pageLines.end(),
                                       [](const QString &line) { return line.endsWith("customer Smith, 2 pcs"_L1); });
    QVERIFY2(withNote != pageLines.end(), qPrintable(page));
    // The row without a note is the line above; the note starts two
    // columns past the longer of the two rows.
    const QString other = *(withNote - 1);
    const QString noted = withNote->left(withNote->indexOf("customer"_L1)).trimmed();
    QVERIFY2(noted.startsWith("......Weight"_L1) && other.startsWith("......Weight"_L1), qPrintable(page));
    QCOMPARE(withNote->indexOf("customer"_L1), std::max(other.size(), noted.size()) + 2);
}

// Saved and opened again, a row keeps its note.
void TestResultsWindow::noteComesBackWithOpenTable()
{
    row({});
    row({{"textBarrelLength", "24"}});
    QTableView *view = open();
    QVERIFY(view);
    const int note = headings(view).indexOf("Note");
    QVERIFY(view->model()->setData(view->model()->index(1, note), "for \"Smith\", 2 pcs"_L1));
    const QString table = csv();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("noted.csv");
    QVERIFY(m_form->SaveTableTo(WString(path.toStdString())));
    click("clearTable");
    QVERIFY(m_form->OpenTableFrom(WString(path.toStdString())));
    QCOMPARE(csv(), table);
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(1, note).data().toString(), "for \"Smith\", 2 pcs"_L1);
    QCOMPARE(view->model()->index(0, note).data().toString(), QString());
}

// Two rows side by side with B - A: literal differences of what was typed.
void TestResultsWindow::compareStatesDifferences()
{
    row({{"textBarrelLength", "26"}, {"textMuzDiameter", "0.700"}, {"textNumFlutes", "6"}});
    // Flute on is off: the flute count changes nothing of the weight.
    row({{"textBarrelLength", "24.5"}, {"textMuzDiameter", "0.65"}, {"textNumFlutes", "8"}});
    row({{"textBarrelLength", "26"}, {"textMuzDiameter", "0.700"}, {"textNumFlutes", "8"}});
    QTableView *view = open();
    QVERIFY(view);
    pickRows(view, {0});
    QVERIFY(!menuCommand(view, CalcForm::compareRows)->isEnabled());
    pickRows(view, {0, 2});
    QVERIFY(menuCommand(view, CalcForm::compareRows)->isEnabled());
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTableWidget *grid = compareGrid();
    QVERIFY(grid);
    const auto line = [grid](const QString &field) { return compareLine(grid, field); };
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), u"B \u2212 A"_s);
    QCOMPARE(line("Number of Flutes"), QStringList({"6", "8", "2", ""}));
    QCOMPARE(line("Muzzle Diameter (in)"), QStringList({"0.700", "0.700", "0.000", ""}));
    const QStringList weight = line("Barrel Weight (lb)");
    QCOMPARE(weight[0], weight[1]);
    QCOMPARE(weight.mid(2), QStringList({"0.00", "0.0%"}));
    QCOMPARE(line("Flute Weight (lb)"), QStringList({"0.00", "0.00", "0.00", ""}));

    // Rows 1 and 2: a shorter, thinner barrel.
    grid->window()->close();
    pickRows(view, {0, 1});
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(line("Barrel Length (in)"), QStringList({"26", "24.5", "-1.5", ""}));
    QCOMPARE(line("Muzzle Diameter (in)"), QStringList({"0.700", "0.65", "-0.050", ""}));
    QVERIFY(line("Barrel Weight (lb)")[2].startsWith('-'));
    // Copyable: tab-separated under its headings.
    QApplication::clipboard()->clear();
    // Shown again, in front: the keys go to it once it is the active window.
    grid->window()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), grid->window());
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const Table copied = splitLines(QApplication::clipboard()->text());
    QCOMPARE(copied[0], QStringList({"Field", "A (row 1)", "B (row 2)", u"B \u2212 A"_s, u"B \u2212 A (%)"_s}));
    QVERIFY(copied.contains(QStringList({"Barrel Length (in)", "26", "24.5", "-1.5", ""})));
}

// A row computed in inches beside one computed in millimetres, compared in
// millimetres: each shown in mm and kg, and B - A worked in them too, not
// in the inches and pounds the records hold.
void TestResultsWindow::compareInTheUnitsInForce()
{
    row({});
    QString missing;
    QAction *metric = menuItem(window(), {"Barrel", "Units", "Millimetres and kilograms"}, &missing);
    QAction *inches = menuItem(window(), {"Barrel", "Units", "Inches and pounds"}, &missing);
    QVERIFY2(metric && inches, qPrintable(missing));
    metric->trigger();
    // The units are kept in the settings the later tests start with.
    const std::unique_ptr<QAction, void (*)(QAction *)> backToInches(inches, [](QAction *a) { a->trigger(); });
    QCOMPARE(box("textBarrelLength")->text(), "685.80"_L1);
    row({{"textBarrelLength", "700.00"}});
    QTableView *view = open();
    QVERIFY(view);
    pickRows(view, {0, 1});
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTableWidget *grid = compareGrid();
    QVERIFY(grid);
    QCOMPARE(compareLine(grid, "Barrel Length (mm)"), QStringList({"685.80", "700.00", "14.20", ""}));
    // The difference of the two shown figures, within the rounding of what
    // is shown; in pounds it would be 2.2 times as small, in inches 25.4.
    for (const QString field : {"Barrel Weight (kg)", "Deflection (mm)"}) {
        const QStringList line = compareLine(grid, field);
        const double shown = line[1].toDouble() - line[0].toDouble();
        QVERIFY2(shown != 0 && std::abs(line[2].toDouble() / shown - 1) < 0.05,
                 qPrintable(field + ": " + line.join(" | ")));
    }
}

// The numbers of the Results Table and of Compare are set in the fixed
// face the program brings, the printed page's, not in whatever the system
// calls its fixed font (on Windows under Wine a serif stand-in); the
// window's own face stays for the texts.
void TestResultsWindow::numbersInTheProgramsFixedFace()
{
    row({});
    row({{"textBarrelLength", "26"}});
    QTableView *view = open();
    QVERIFY(view);
    const int weight = headings(view).indexOf("Barrel Weight (lb)");
    const int group = headings(view).indexOf("Material");
    QVERIFY2(weight >= 0 && group >= 0, qPrintable(headings(view).join(" | ")));
    const QFont number = view->model()->index(0, weight).data(Qt::FontRole).value<QFont>();
    QCOMPARE(number.family(), "DejaVu Sans Mono"_L1);
    QCOMPARE(number.pointSizeF(), view->window()->font().pointSizeF());
    QVERIFY(!view->model()->index(0, group).data(Qt::FontRole).isValid());
    pickRows(view, {0, 1});
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTableWidget *grid = compareGrid();
    QVERIFY(grid);
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == "Barrel Length (in)"_L1) {
            QCOMPARE(grid->item(r, 1)->font().family(), "DejaVu Sans Mono"_L1);
            QCOMPARE(grid->item(r, 0)->font().family(), grid->font().family());
        }
}

void TestResultsWindow::keepsSizeAndWidths()
{
    row({});
    QTableView *view = open();
    QVERIFY(view);
    view->window()->resize(720, 333);
    view->horizontalHeader()->resizeSection(2, 177);
    view->window()->close();
    // A new form, as at the next start.
    m_form.reset();
    init();
    view = open();
    QVERIFY(view);
    QCOMPARE(view->window()->size(), QSize(720, 333));
    QCOMPARE(view->horizontalHeader()->sectionSize(2), 177);
}

QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
