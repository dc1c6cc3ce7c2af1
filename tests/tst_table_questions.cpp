// Rows that a click would lose, as a user meets it: Keep Table Between Runs
// turned off asks what becomes of the kept file, and is undone by turning it
// on again before the next start; the end of the program with rows neither
// kept nor saved asks Save, Quit or Cancel, and a save that does not happen
// keeps it running; the undo of Clear Table and Delete Rows reaches back
// over a restart while the table is kept; and the table's commands are not
// offered while there is nothing for them to act on.
#include "ModalAnswers.h"
#include "TableFixture.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

namespace {

QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

// The end of the program that closing its window asked for, run in a loop
// of the application's own, so that the loops of the steps after it run
// again.
void endOfProgram()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The question box up, answered by the button of that text; the text it
// asked, its accessible names (the box's, then each button's) noted.
struct Question {
    QString answer;
    QString text;
    QStringList names;
    bool operator()(QWidget *modal)
    {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->isVisible() || box->objectName() != "question"_L1)
            return false;
        text = box->text();
        names = QStringList{box->accessibleName()};
        QPushButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            if (button->text().remove('&') == answer)
                chosen = qobject_cast<QPushButton *>(button);
        }
        if (answer == "Escape"_L1) {
            QTest::keyClick(box, Qt::Key_Escape);
            return true;
        }
        if (!chosen)
            return false;
        chosen->click();
        return true;
    }
};

class TestTableQuestions : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpAll();
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
    }
    void init()
    {
        // Each test's choices of its own: Keep Table Between Runs on.
        QVERIFY(QDir(m_config->path()).removeRecursively());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        setUp();
    }
    void cleanup()
    {
        endOfProgram();
        mainForm = nullptr;
        tearDown();
    }
    void keepingOffAsks_data();
    void keepingOffAsks();
    void deletedFileGoneAtTheNextStart();
    void leftFileComesBackInALaterRun();
    void quittingAsks_data();
    void quittingAsks();
    void noQuestionWhenNothingIsLost();
    void quitKeysInTheResultsTableAsk();
    void undoReachesOverRestart_data();
    void undoReachesOverRestart();
    void commandsOfferedOnlyWithRows();

private:
    // Chooses File > Keep Table Between Runs, the question answered by
    // `answer`; what it asked.
    Question chooseKeepTable(const QString &answer);
    // A start on `home` without waiting for kept rows (keeping may be off).
    void startAgain(const QString &home);
    // The menu's items as shown, "(off)" after one not offered.
    QStringList menuItems(Qt::Key letter);
    QString keptPath(const QTemporaryDir &home) const { return home.filePath("barrel-weight-calculator/table"); }
    std::unique_ptr<QTemporaryDir> m_config;
};

Question TestTableQuestions::chooseKeepTable(const QString &answer)
{
    Question question{answer, {}, {}};
    ModalAnswers answers(std::ref(question));
    for (QAction *action : window()->findChildren<QAction *>())
        if (action->text().remove('&') == "Keep Table Between Runs"_L1) {
            action->trigger();
            break;
        }
    return question;
}

void TestTableQuestions::startAgain(const QString &home)
{
    m_form.reset();
    qputenv("XDG_DATA_HOME", home.toUtf8());
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    m_form->StartKeepingTable();
    QVERIFY(showInFront(*m_form));
    QVERIFY(loopTurns(window()));
}

QStringList TestTableQuestions::menuItems(Qt::Key letter)
{
    QStringList items;
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        return {"<not active>"};
    QTest::keyClick(window(), letter, Qt::AltModifier);
    QMenu *menu = openMenu();
    if (!menu)
        return {"<no menu>"};
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            items << action->text().remove('&') + (action->isEnabled() ? "" : " (off)");
    // Closed, the window in front again for the keys that follow.
    while (QMenu *open = openMenu())
        open->close();
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        return {"<not active>"};
    return items;
}

void TestTableQuestions::keepingOffAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("keeps");     // still kept after the answer
    QTest::addColumn<bool>("fileStays"); // the kept file where it was
    QTest::newRow("Cancel") << "Cancel" << true << true;
    QTest::newRow("Escape") << "Escape" << true << true;
    QTest::newRow("Keep the File") << "Keep the File" << false << true;
    QTest::newRow("Delete the File") << "Delete the File" << false << false;
}

// Turned off, keeping asks; turned on again in the same run, the table is
// kept as before, a clear's undo with it, over a restart.
void TestTableQuestions::keepingOffAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, keeps);
    QFETCH(bool, fileStays);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    threeRows();
    click("clearTable");
    box("textBarrelLength")->setText("24");
    click("ComputeBarrelWeight");
    QTRY_COMPARE(fileText(keptPath(home)), keptText(m_form->TableText(true)));
    const QByteArray kept = fileText(keptPath(home));

    const Question asked = chooseKeepTable(answer);
    // The file as the system writes its names.
    QVERIFY2(asked.text.contains(u"1 row, \""_s + QDir::toNativeSeparators(keptPath(home)) + "\""),
             qPrintable(asked.text));
    QCOMPARE(asked.names, (QStringList{"Keep Table Between Runs", "Keep the File", "Delete the File", "Cancel"}));
    QCOMPARE(m_form->KeepsTable(), keeps);
    QCOMPARE(QFile::exists(keptPath(home)), fileStays);
    if (fileStays)
        QCOMPARE(fileText(keptPath(home)), kept);
    // The rows stay in the window whatever the answer.
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    const QStringList rows = listRows(window());
    if (!keeps)
        chooseKeepTable("<none asked>");
    QVERIFY(m_form->KeepsTable());
    QTRY_COMPARE(fileText(keptPath(home)), kept);

    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), 4);
}

// A file deleted by turning keeping off is gone once the program starts
// again: turned on in that run, keeping starts from the window's rows.
void TestTableQuestions::deletedFileGoneAtTheNextStart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    threeRows();
    chooseKeepTable("Delete the File");
    QVERIFY(!QFile::exists(keptPath(home)));
    startAgain(home.path());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QCOMPARE(entries(QFileInfo(keptPath(home)).path()), QStringList());
    chooseKeepTable("<none asked>");
    QTRY_VERIFY(m_form->KeptTableRestored());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

// A file left for later stays through a start that keeps nothing, and its
// rows come back when keeping is turned on again, behind the rows of that
// run.
void TestTableQuestions::leftFileComesBackInALaterRun()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    threeRows();
    QTRY_COMPARE(fileText(keptPath(home)), keptText(m_form->TableText(true)));
    const QStringList kept = listRows(window());
    chooseKeepTable("Keep the File");
    startAgain(home.path());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QVERIFY(QFile::exists(keptPath(home)));
    box("textBarrelLength")->setText("22");
    click("ComputeBarrelWeight");
    const QStringList computed = listRows(window());
    chooseKeepTable("<none asked>");
    QTRY_VERIFY(m_form->KeptTableRestored());
    QCOMPARE(listRows(window()), computed + kept);
    QTRY_COMPARE(fileText(keptPath(home)), keptText(m_form->TableText(true)));
}

void TestTableQuestions::quittingAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saveTo"); // the name typed in Save Table As; empty: the dialog cancelled
    QTest::addColumn<bool>("ends");
    QTest::newRow("Cancel") << "Cancel" << "" << false;
    QTest::newRow("Save, the dialog cancelled") << "Save" << "" << false;
    QTest::newRow("Save, the save failing") << "Save" << "no-such-folder/work.csv" << false;
    QTest::newRow("Save") << "Save" << "work.csv" << true;
    QTest::newRow("Quit") << "Quit" << "" << true;
}

// The program's window closed with rows that are neither kept nor saved.
void TestTableQuestions::quittingAsks()
{
    QFETCH(QString, answer);
    QFETCH(QString, saveTo);
    QFETCH(bool, ends);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    mainForm = m_form.get();
    threeRows();
    QVERIFY(!m_form->KeepsTable());
    Question question{answer, {}, {}};
    QString failure;
    bool dialogSeen = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
            dialogSeen = true;
            if (saveTo.isEmpty()) {
                dialog->reject();
                return true;
            }
            return chooseFile(modal, folder.filePath(saveTo));
        }
        return question(modal) || acknowledge(modal, failure);
    });
    window()->close();
    QVERIFY2(answers.fault().isEmpty(), qPrintable(answers.fault()));
    QCOMPARE(question.text, u"The table's 3 rows are neither kept between runs nor saved, and are lost when the "
                            "program ends. Save the table first?"_s);
    QCOMPARE(question.names, (QStringList{"Quit", "Save", "Quit", "Cancel"}));
    QCOMPARE(dialogSeen, answer == "Save"_L1);
    QCOMPARE(!m_form->IsWindow(), ends);
    QCOMPARE(failure.isEmpty(), saveTo != "no-such-folder/work.csv"_L1);
    QCOMPARE(QFile::exists(folder.filePath("work.csv")), saveTo == "work.csv"_L1);
    if (!ends)
        QCOMPARE(m_form->BarrelList->GetCount(), 3);
}

// Ctrl+Q in the Results Table asks as the close box does; Cancel leaves
// both windows and the rows as they were.
void TestTableQuestions::quitKeysInTheResultsTableAsk()
{
    mainForm = m_form.get();
    threeRows();
    QTableView *view = openResultsTable();
    QVERIFY(view);
    Question question{"Cancel", {}, {}};
    ModalAnswers answers(std::ref(question));
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(answers.answered() == 1);
    QVERIFY(question.text.startsWith("The table's 3 rows are neither kept"_L1));
    QVERIFY(m_form->IsWindow());
    QVERIFY(view->isVisible());
    QCOMPARE(m_form->BarrelList->GetCount(), 3);
}

// Rows kept, or saved as they stand, or none: the window closes unasked.
void TestTableQuestions::noQuestionWhenNothingIsLost()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    mainForm = m_form.get();
    threeRows();
    window()->close();
    QVERIFY(!m_form->IsWindow());
    endOfProgram();

    setUp();
    mainForm = m_form.get();
    threeRows();
    QCOMPARE(saveAs(home.filePath("work.csv")), QString());
    window()->close();
    QVERIFY(!m_form->IsWindow());
    endOfProgram();

    setUp();
    mainForm = m_form.get();
    window()->close();
    QVERIFY(!m_form->IsWindow());
    endOfProgram();
}

void TestTableQuestions::undoReachesOverRestart_data()
{
    // Each step: 'c' Clear Table, a digit the deletion of that window row,
    // 'r' a new row computed.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("undoText"); // Edit's undo item after the restart
    QTest::newRow("a clear, a row") << "cr" << "Undo Clear Table";
    QTest::newRow("a clear, rows, a deletion") << "crr1" << "Undo Delete Rows";
    QTest::newRow("deletions, then a clear") << "30c" << "Undo Clear Table";
    QTest::newRow("a deletion, a row, a deletion") << "2r03" << "Undo Delete Rows";
}

// The table kept, every undo of the run before the restart is still there
// after it, in the same order, each putting its rows back where they were
// and leaving the rows computed since behind them; halfway, another restart
// keeps the rest.
void TestTableQuestions::undoReachesOverRestart()
{
    QFETCH(QString, steps);
    QFETCH(QString, undoText);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    for (const char *length : {"20", "21", "22", "23", "24"}) {
        box("textBarrelLength")->setText(length);
        click("ComputeBarrelWeight");
    }
    const auto deleteRow = [this](int row) {
        QTableView *view = openResultsTable();
        QVERIFY(view);
        view->clearSelection();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 1)).center());
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(view, Qt::Key_Delete);
        view->window()->close();
    };
    // Before each undoable step: the rows, and how many rows had been
    // computed after the first five.
    QList<QPair<QStringList, int>> before;
    QStringList added;
    int length = 30;
    for (const QChar step : steps) {
        if (step == 'r') {
            box("textBarrelLength")->setText(QString::number(length++));
            click("ComputeBarrelWeight");
            added << listRows(window()).constLast();
            continue;
        }
        before.append({listRows(window()), int(added.size())});
        if (step == 'c')
            click("clearTable");
        else
            deleteRow(step.digitValue());
    }
    const QStringList last = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), last);
    QVERIFY(menuItems(Qt::Key_E).contains("Undo Clear Table\tCtrl+Z"));
    QCOMPARE(QString::fromStdString(m_form->UndoText()), undoText);
    while (!before.isEmpty()) {
        QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
        const auto [rows, addedThen] = before.takeLast();
        QCOMPARE(listRows(window()), rows + added.mid(addedThen));
        if (before.size() == 1)
            QCOMPARE(restart(home.path()), QStringList());
    }
    QVERIFY(menuItems(Qt::Key_E).contains("Undo Clear Table\tCtrl+Z (off)"));
}

// An empty table offers no command that acts on rows; the form's Clear
// Table and Print Page buttons stay as they are.
void TestTableQuestions::commandsOfferedOnlyWithRows()
{
    QCOMPARE(menuItems(Qt::Key_E),
             (QStringList{"Copy\tCtrl+C (off)", "Copy All Rows\tCtrl+Shift+C (off)", "Undo Clear Table\tCtrl+Z (off)",
                          "Clear Table (off)", "Undo Typing (off)", "Make Lengths Agree (off)"}));
    QVERIFY(menuItems(Qt::Key_F).contains("Save Table As\u2026\tCtrl+Shift+S (off)"));
    QVERIFY(menuItems(Qt::Key_F).contains("Print Page\u2026\tCtrl+P"));
    QVERIFY(buttonOf(*m_form, "clearTable")->isEnabled());
    QVERIFY(buttonOf(*m_form, "buttonPrint")->isEnabled());
    const auto offered = [](QTableView *view, const QString &text) {
        for (const QAction *action : view->window()->findChildren<QAction *>())
            if (action->text().remove('&') == text)
                return action->isEnabled();
        return false;
    };
    QTableView *view = openResultsTable();
    QVERIFY(view);
    for (const char *text : {"Copy All Rows", "Save Table As...", "Delete Rows", "Compare"})
        QVERIFY2(!offered(view, text), text);
    view->window()->close();

    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    QCOMPARE(menuItems(Qt::Key_E), (QStringList{"Copy\tCtrl+C (off)", "Copy All Rows\tCtrl+Shift+C",
                                                "Undo Clear Table\tCtrl+Z (off)", "Clear Table",
                                                "Undo Typing (off)", "Make Lengths Agree (off)"}));
    QVERIFY(menuItems(Qt::Key_F).contains("Save Table As\u2026\tCtrl+Shift+S"));
    view = openResultsTable();
    QVERIFY(view);
    QVERIFY(offered(view, "Copy All Rows") && offered(view, "Save Table As..."));
    QVERIFY(!offered(view, "Delete Rows") && !offered(view, "Compare"));
    view->selectAll();
    QTRY_VERIFY(offered(view, "Delete 2 Rows") && offered(view, "Compare"));
}

} // namespace

QTEST_MAIN(TestTableQuestions)
#include "tst_table_questions.moc"
