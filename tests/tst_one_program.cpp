// One program per user, with two processes of the real program: a second
// start brings the running window forward and ends with 0, so that every
// row of a working day lands in one table kept in one file; a first copy
// that does not answer leaves the second to run beside it, keeping nothing,
// so that the two never write one kept file; two copies' settings merged
// key by key.
#include "TableFixture.h"

#include "OneProgram.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

namespace {

class TestOneProgram : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init();
    void cleanup();
    void secondStartBringsTheWindowForward();
    void clearAndSecondStartKeepEveryRow();
    void unansweredCopyLeavesTheTableToTheFirst();
    void settingsOfTwoCopiesMerge();

private:
    // As the program starts on the data folder `home`: the copy of this
    // test process, the table it kept restored; the messages shown.
    QStringList start(const QString &home);
    // The built program started on the environment of this process; its
    // exit code once it ends by itself, or -1000 when it is still running.
    int secondStart();
    // The kept file's rows, without its header.
    static int keptRows(const QString &home);
    std::unique_ptr<OneProgram> m_program;
    // The test's data folder, gone after the copy whose lock lies in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestOneProgram::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestOneProgram::cleanup()
{
    m_form.reset();
    m_program.reset();
    m_home.reset();
}

QStringList TestOneProgram::start(const QString &home)
{
    m_form.reset();
    m_program.reset();
    qputenv("XDG_DATA_HOME", home.toUtf8());
    MessageReader messages;
    m_program = std::make_unique<OneProgram>();
    if (!m_program->Begin())
        return {"<answered>"};
    m_form = std::make_unique<CalcForm>();
    if (!m_form->Create(nullptr))
        return {"<no window>"};
    m_program->Attach(m_form.get());
    if (!showInFront(*m_form))
        return {"<no window>"};
    if (!QTest::qWaitFor([this] { return m_form->KeptTableRestored() || !m_form->KeepsTable(); }, 10000))
        return {"<not restored>"};
    // A message after the first paint.
    QTest::qWait(0);
    return messages.texts();
}

int TestOneProgram::secondStart()
{
    QProcess second;
    second.start(QStringLiteral(BWC_PROGRAM), {});
    if (!second.waitForStarted())
        return -2000;
    // This process answers from its event loop while the other waits.
    if (!QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000)) {
        second.kill();
        second.waitForFinished();
        return -1000;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3000;
}

int TestOneProgram::keptRows(const QString &home)
{
    const QByteArray text = fileText(home + "/barrel-weight-calculator/table");
    return text.isEmpty() ? 0 : int(text.count("\r\n")) - 1;
}

// A starts, then B: B brings A's window forward and ends; A adds 3 rows,
// "B" (A's window, now in front) 2, A 1: the kept file and the next start
// hold all 6.
void TestOneProgram::secondStartBringsTheWindowForward()
{
    QTemporaryDir &home = *m_home;
    QCOMPARE(start(home.path()), QStringList());
    QCOMPARE(m_program->Started(), WSingleInstance::Start::first);
    // While the program runs, its lock lies beside the kept table.
    QVERIFY(QFile::exists(home.filePath("barrel-weight-calculator/table.lock")));
    window()->showMinimized();
    QTRY_VERIFY(window()->isMinimized());
    QCOMPARE(secondStart(), 0);
    QVERIFY(!window()->isMinimized());
    QVERIFY(window()->isVisible());
    addRows(3);
    QCOMPARE(secondStart(), 0);
    addRows(2);
    addRows(1);
    const QStringList rows = listRows(window());
    QCOMPARE(rows.size(), 6);
    QTRY_COMPARE(keptRows(home.path()), 6);
    QCOMPARE(start(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    // The lock goes with the program; a start alone leaves nothing behind.
    m_form.reset();
    m_program.reset();
    QCOMPARE(entries(home.filePath("barrel-weight-calculator")), QStringList({"table"}));
}

// A 2-row kept table; a row in each "copy", Clear Table, two rows after a
// second start and one more: the table shows 3 rows, the kept file has them
// and so has the next start.
void TestOneProgram::clearAndSecondStartKeepEveryRow()
{
    QTemporaryDir &home = *m_home;
    QCOMPARE(start(home.path()), QStringList());
    addRows(2);
    QCOMPARE(start(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    addRows(1);
    QCOMPARE(secondStart(), 0);
    addRows(1);
    click("clearTable");
    QCOMPARE(secondStart(), 0);
    addRows(2);
    addRows(1);
    const QStringList rows = listRows(window());
    QCOMPARE(rows.size(), 3);
    QTRY_COMPARE(keptRows(home.path()), 3);
    QCOMPARE(start(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

// A first copy that does not answer (stopped): the second runs beside it
// after the wait, is told that it keeps nothing, and writes no kept file;
// the first's table stays as it was.
void TestOneProgram::unansweredCopyLeavesTheTableToTheFirst()
{
#ifndef Q_OS_UNIX
    QSKIP("a copy that does not answer is made by stopping its process");
#else
    QTemporaryDir &home = *m_home;
    // The first copy's kept table: 2 rows of an earlier run.
    QCOMPARE(start(home.path()), QStringList());
    addRows(2);
    QTRY_COMPARE(keptRows(home.path()), 2);
    const QByteArray kept = fileText(home.filePath("barrel-weight-calculator/table"));
    m_form.reset();
    m_program.reset();

    QProcess first;
    first.start(QStringLiteral(BWC_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    const qint64 pid = first.processId();
    const auto stopFirst = qScopeGuard([&first, pid] {
        ::kill(pid_t(pid), SIGCONT);
        first.terminate();
        if (!first.waitForFinished(10000)) {
            first.kill();
            first.waitForFinished();
        }
    });
    // Once it listens, it holds the lock.
    const QString lock = home.filePath("barrel-weight-calculator/table.lock");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 20000);
    QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);

    const QStringList messages = start(home.path());
    QCOMPARE(m_program->Started(), WSingleInstance::Start::alone);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.value(0).contains("This copy keeps nothing"_L1), qPrintable(messages.value(0)));
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QVERIFY(!m_form->KeepsTable());
    addRows(3);
    // Turning keeping on is refused, and says so again.
    MessageReader refused;
    m_form->SetKeepTable(true);
    QVERIFY(!m_form->KeepsTable());
    QCOMPARE(refused.texts().size(), 1);
    QCOMPARE(fileText(home.filePath("barrel-weight-calculator/table")), kept);
    m_form.reset();
    m_program.reset();
    QCOMPARE(fileText(home.filePath("barrel-weight-calculator/table")), kept);
#endif
}

// Two copies' views of the settings (two forms loaded from one file): A
// makes the custom material "Alloy X" and computes 2 rows in it; B toggles
// "Read ',' as decimal point". The next start has Alloy X, the comma read,
// and the 2 rows back.
void TestOneProgram::settingsOfTwoCopiesMerge()
{
    QTemporaryDir &home = *m_home;
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto configBack = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
    QCOMPARE(start(home.path()), QStringList());
    CalcForm other;
    QVERIFY(other.Create(nullptr));
    QVERIFY(showInFront(other));
    QVERIFY(showInFront(*m_form));
    {
        ModalAnswers answers([](QWidget *modal) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog || !dialog->isVisible())
                return false;
            auto *name = dialog->findChild<QLineEdit *>("materialName");
            auto *density = dialog->findChild<QLineEdit *>("materialDensity");
            auto *modulus = dialog->findChild<QLineEdit *>("materialModulus");
            if (!name || !density || !modulus)
                return false;
            name->setText("Alloy X");
            density->setText("0.3");
            modulus->setText("29");
            dialog->accept();
            return true;
        });
        bool found = false;
        for (QAction *action : window()->findChildren<QAction *>())
            if (action->text().remove('&') == u"Custom\u2026"_s) {
                action->trigger();
                found = true;
                break;
            }
        QVERIFY(found);
        QCOMPARE(answers.answered(), 1);
    }
    QVERIFY2(window()->windowTitle().contains("Alloy X"_L1), qPrintable(window()->windowTitle()));
    addRows(2);
    bool toggled = false;
    for (QAction *action : other.GetWidget()->findChildren<QAction *>())
        if (action->text().remove('&') == "Read ',' as decimal point"_L1) {
            action->trigger();
            toggled = true;
            break;
        }
    QVERIFY(toggled);
    QTRY_COMPARE(keptRows(home.path()), 2);
    const QStringList rows = listRows(window());
    QCOMPARE(start(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QVERIFY(window()->windowTitle().contains("Alloy X"_L1));
    for (QAction *action : window()->findChildren<QAction *>())
        if (action->text().remove('&') == "Read ',' as decimal point"_L1)
            QVERIFY(action->isChecked());
}

} // namespace

QTEST_MAIN(TestOneProgram)
#include "tst_one_program.moc"
