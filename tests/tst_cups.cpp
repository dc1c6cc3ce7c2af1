// Print Page through a print server of the test's own (tests/cupsd/start.sh,
// started by the test fixture): the job reaches the queue chosen in the real
// dialog, titled "Document", with every page and line, and the next dialog
// offers the same queue again; a file choice is offered again too, although
// the server has a default queue. The server stopped (SIGSTOP by its pid)
// before or while the dialog is up never keeps the window from answering,
// and nothing of the server's client library is mapped before the first
// print. Skipped, saying why, where no private server could be started.
#include "CalcForm.h"
#include "CupsdState.h"
#include "FormDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QAbstractButton>
#include <QSpinBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QScopeGuard>

#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <signal.h>

namespace {

std::map<QString, QString> serverState() { return cupsdState(qEnvironmentVariable("BWC_CUPSD_STATE")); }

// An integer attribute of a job's control file: value tag, name length,
// name, value length 4, the value; -1 when the job has none.
int intAttribute(const QByteArray &control, const QByteArray &name)
{
    QByteArray key(2, '\0');
    key[0] = char(name.size() >> 8);
    key[1] = char(name.size() & 0xff);
    key += name;
    key += QByteArray("\0\x04", 2);
    const qsizetype at = control.indexOf(key);
    if (at < 0 || at + key.size() + 4 > control.size())
        return -1;
    const qsizetype value = at + key.size();
    return (uchar(control[value]) << 24) | (uchar(control[value + 1]) << 16) | (uchar(control[value + 2]) << 8) |
           uchar(control[value + 3]);
}

// Waits for a job that is not in `before` to reach the spool with its
// document; `control` is its control file's name.
bool waitForJob(const QDir &spool, const QStringList &before, QString *control)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        for (const QString &name : spool.entryList({"c*"}, QDir::Files, QDir::Name))
            // Not the scheduler's "c<job>.N", which it writes and then
            // renames over the control file.
            if (!before.contains(name) && !name.contains('.'))
                *control = name;
        if (!control->isEmpty() && QFile::exists(spool.filePath("d" + control->mid(1) + "-001")))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// The server's list of jobs not yet done, as lpstat gives it.
QByteArray unfinishedJobs()
{
    QProcess lpstat;
    lpstat.start("lpstat", {"-o"});
    if (!lpstat.waitForFinished(30000))
        return "lpstat did not finish";
    return lpstat.readAllStandardOutput();
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of a PDF as pdftotext gives them, one string per page.
QStringList pdfPages(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// An attribute's value in a job's control file, which the scheduler keeps as
// an IPP message: value tag, name length, name, value length, value.
QByteArray attributeValue(const QByteArray &control, const QByteArray &name)
{
    const qsizetype at = control.indexOf(name);
    if (at < 2 || at + name.size() + 2 > control.size())
        return {};
    const qsizetype valueAt = at + name.size();
    const int length = (uchar(control[valueAt]) << 8) | uchar(control[valueAt + 1]);
    return control.mid(valueAt + 2, length);
}

// Runs a client tool of the print server against the private server.
bool serverTool(const QString &tool, const QStringList &arguments)
{
    QString program = "/usr/sbin/" + tool;
    if (!QFile::exists(program))
        program = tool;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Chooses `queue` in the dialog and prints.
std::function<void(QDialog &)> printOn(const QString &queue, std::function<void()> before = {})
{
    return [queue, before](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        if (!printers || printers->findText(queue) < 0)
            return dialog.reject();
        printers->setCurrentIndex(printers->findText(queue));
        if (before)
            before();
        dialog.accept();
    };
}

QString queueFailure(const QString &queue, const QString &reason)
{
    return QString("The document could not be printed on \"%1\": %2.").arg(queue, reason);
}

// The libraries of the print server's client side mapped into this process
// now: the library itself and the TLS, Kerberos and service-discovery
// libraries it brings.
QStringList serverLibrariesMapped()
{
    std::ifstream maps("/proc/self/maps");
    QStringList found;
    for (std::string line; std::getline(maps, line);)
        for (const char *name : {"/libcups.so", "/libgnutls.so", "/libkrb5.so", "/libgssapi_krb5.so",
                                 "/libavahi-client.so"})
            if (line.find(name) != std::string::npos && !found.contains(QLatin1String(name + 1)))
                found << QLatin1String(name + 1);
    found.sort();
    return found;
}

// Whether the process `pid` has stopped on a signal, as the kernel says
// ("T" in /proc/<pid>/stat, behind the parenthesised command name).
bool processStopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && line.compare(name, 3, ") T") == 0;
}

// Paints of a widget, counted as they reach it.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Asks `widget` to draw itself again and waits until it has: the event loop
// has turned and the window drawn since whatever came before.
bool drawnAgain(QWidget &widget)
{
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.update();
    const bool drawn = QTest::qWaitFor([&counter] { return counter.paints > 0; }, 10000);
    widget.removeEventFilter(&counter);
    return drawn;
}

// The test's own server stopped (SIGSTOP by its pid) from stop() on, and
// resumed when this goes, or after 20 s at the latest, so that a window
// that waits for it cannot hang the test.
class StoppedServer {
public:
    explicit StoppedServer(pid_t pid) : m_pid(pid) {}
    ~StoppedServer() { resume(); }
    void resume()
    {
        m_done = true;
        if (m_watchdog.joinable())
            m_watchdog.join();
        ::kill(m_pid, SIGCONT);
    }
    // True once the server has stopped: the signal is sent at once, but the
    // server stops only when the kernel next runs it, which a busy machine
    // may put off.
    bool stop()
    {
        if (m_watchdog.joinable() || ::kill(m_pid, SIGSTOP) != 0)
            return false;
        m_watchdog = std::thread([this] {
            // Only a safety net for a test that fails with the server
            // stopped: longer than any print the tests make takes, also
            // under the sanitizers (150,000 rows drawn there can take over 20 s).
            for (int i = 0; i < 1200 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!m_done)
                m_resumedByWatchdog = true;
            ::kill(m_pid, SIGCONT);
        });
        const QDeadlineTimer deadline(10000);
        while (!processStopped(m_pid)) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool resumedByWatchdog() const { return m_resumedByWatchdog; }

private:
    pid_t m_pid;
    std::thread m_watchdog;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_resumedByWatchdog = false;
};

// A form of one row on screen, as the user prints it.
bool oneRowShown(CalcForm &form)
{
    if (!form.Create(nullptr))
        return false;
    form.BarrelList->AddString("one row");
    form.GetWidget()->show();
    return QTest::qWaitForWindowExposed(form.GetWidget());
}

// The longest the event loop may be kept from turning while the server is
// silent: far below the print server's own waits (seconds), far above a
// repaint.
constexpr qint64 longestGapMs = 1000;

} // namespace

class TestCups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void serverLibraryMappedAtFirstPrint();
    void printsToTheChosenQueue();
    void copiesAndPagesToTheQueue_data();
    void copiesAndPagesToTheQueue();
    void fileChoiceOfferedAgain();
    void dialogChoicesReachTheQueue();
    void refusedJobIsTold();
    void vanishedQueueIsTold();
    void cancelSendsNoJob();
    void serverSilentAtSubmissionIsTold();
    void pausedServerLeavesWindowResponsive();
    void serverStoppedInTheDialog_data();
    void serverStoppedInTheDialog();
    void queueDefaultsOffered();

private:
    QStringList jobs() const;
    pid_t serverPid() const { return static_cast<pid_t>(m_state.at("PID").toLongLong()); }
    std::map<QString, QString> m_state;
};

void TestCups::initTestCase()
{
    m_state = serverState();
    if (m_state.count("UNAVAILABLE"))
        QSKIP(qPrintable("no private print server: " + m_state["UNAVAILABLE"]));
    if (!m_state.count("SOCKET"))
        QSKIP("no private print server: the fixture left no state (BWC_CUPSD_STATE)");
    // Only this server, before the print support first asks for one.
    qputenv("CUPS_SERVER", m_state["SOCKET"].toUtf8());
}

// Run first, before anything in this process has printed: nothing of the
// print server's client side is mapped while the window is up, and its
// library is from the first print to a queue on.
void TestCups::serverLibraryMappedAtFirstPrint()
{
    CalcForm form;
    QVERIFY(oneRowShown(form));
    QCOMPARE(serverLibrariesMapped(), QStringList());

    const QDir spool(m_state["SPOOL"]);
    const QStringList before = spool.entryList({"c*"}, QDir::Files, QDir::Name);
    QVERIFY(printPage(form, printOn("bwc-first")));
    QString control;
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    QVERIFY(serverLibrariesMapped().contains("libcups.so"));
}

void TestCups::printsToTheChosenQueue()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (int i = 0; i < 90; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " sent"));
    const QDir spool(m_state["SPOOL"]);
    const QStringList before = spool.entryList({"c*"}, QDir::Files, QDir::Name);

    QString offered;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        if (!printers)
            return dialog.reject();
        offered = printers->currentText();
        printers->setCurrentIndex(printers->findText("bwc-second"));
        dialog.accept();
    }));
    // The server's default queue is what a first dialog offers.
    QCOMPARE(offered, "bwc-first");

    // The job in the spool: its control file and its document.
    QString control;
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    QCOMPARE(attributeValue(attributes, "job-name"), "Document");
    QVERIFY(attributes.contains("/printers/bwc-second"));

    const QStringList pages = pdfPages(spool.filePath("d" + control.mid(1) + "-001"));
    QCOMPARE(pages.size(), 2);
    QStringList printed;
    for (const QString &page : pages) {
        QVERIFY(page.contains("Quellmark"));
        QVERIFY(page.contains("Defle-"));
        for (const QString &line : page.split('\n'))
            if (line.trimmed().startsWith("row"))
                printed << line.trimmed();
    }
    QCOMPARE(printed.size(), 90);
    for (int i = 0; i < 90; ++i)
        QCOMPARE(printed[i], QString("row%1 sent").arg(i));

    // The next dialog offers the queue chosen.
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        offered = printers ? printers->currentText() : QString();
        dialog.reject();
    }));
    QCOMPARE(offered, "bwc-second");
}

void TestCups::copiesAndPagesToTheQueue_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("from"); // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("spooled"); // the page numbers in the spooled document

    QTest::newRow("copies 2: one document, the server makes the copies") << 2 << 0 << 0 << QList<int>{1, 2};
    QTest::newRow("pages 2 to 2") << 1 << 2 << 2 << QList<int>{2};
}

// Copies and a page range chosen in the dialog for a queue: the document
// holds the pages asked for once, and the job asks the server for the copies.
void TestCups::copiesAndPagesToTheQueue()
{
    QFETCH(int, copies);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, spooled);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    for (int i = 0; i < 90; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " sent"));
    const QDir spool(m_state["SPOOL"]);
    const QStringList before = spool.entryList({"c*"}, QDir::Files, QDir::Name);

    bool fieldsFound = false;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *copiesBox = dialog.findChild<QSpinBox *>("copies");
        auto *range = dialog.findChild<QAbstractButton *>("printRange");
        auto *fromBox = dialog.findChild<QSpinBox *>("from");
        auto *toBox = dialog.findChild<QSpinBox *>("to");
        fieldsFound = printers && copiesBox && range && fromBox && toBox;
        if (!fieldsFound)
            return dialog.reject();
        printers->setCurrentIndex(printers->findText("bwc-first"));
        copiesBox->setValue(copies);
        if (from > 0) {
            range->setChecked(true);
            toBox->setValue(to);
            fromBox->setValue(from);
        }
        dialog.accept();
    }));
    QVERIFY2(fieldsFound, "the print dialog has no queue, copies or page range fields");

    QString control;
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    const int jobCopies = intAttribute(attributes, "copies");
    QCOMPARE(jobCopies < 1 ? 1 : jobCopies, copies);
    // The server is not asked to pick pages from pages already picked.
    QVERIFY(!attributes.contains("page-ranges"));

    QList<int> numbers;
    for (const QString &page : pdfPages(spool.filePath("d" + control.mid(1) + "-001"))) {
        const qsizetype at = page.indexOf("Page ");
        QVERIFY2(at >= 0 && page.mid(at).section('\n', 0, 0).trimmed().endsWith(" of 2"), qPrintable(page.left(400)));
        numbers << page.mid(at + 5).section(' ', 0, 0).toInt();
        // Page 1 holds the first row, page 2 the last.
        const bool first = numbers.last() == 1;
        QVERIFY2(page.contains(first ? "row0 sent" : "row89 sent") && !page.contains(first ? "row89 sent" : "row0 sent"),
                 qPrintable(page.left(400)));
    }
    QCOMPARE(numbers, spooled);
}

void TestCups::fileChoiceOfferedAgain()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chosen = dir.filePath("chosen.pdf");
    const QString fileEntry = QStringLiteral("Print to File (PDF)");

    QVERIFY(printPage(form, throughPrinterAndFile([&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
        printers.setCurrentIndex(printers.findText(fileEntry));
        file.setText(chosen);
        dialog.accept();
    })));
    QVERIFY(QFile::exists(chosen));

    QString offeredPrinter, offeredFile;
    QVERIFY(printPage(form, [&](QDialog &dialog) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        auto *file = dialog.findChild<QLineEdit *>("filename");
        offeredPrinter = printers ? printers->currentText() : QString();
        offeredFile = file ? file->text() : QString();
        dialog.reject();
    }));
    QCOMPARE(offeredPrinter, fileEntry);
    QCOMPARE(offeredFile, chosen);
}

// The jobs the server has had, as their control files; not the scheduler's
// "c<job>.N", which it writes whenever a job's state changes (an earlier
// job finishing, say) and renames over the control file: it comes and goes
// on its own.
QStringList TestCups::jobs() const
{
    QStringList found = QDir(m_state.at("SPOOL")).entryList({"c*"}, QDir::Files, QDir::Name);
    found.removeIf([](const QString &name) { return name.contains('.'); });
    return found;
}

void TestCups::dialogChoicesReachTheQueue()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    const QStringList before = jobs();
    bool chosen = false;
    QVERIFY(printPage(form, printOn("bwc-second", [&] {
        // Copies are read from the printer; the set of pages is not a
        // printer setting and reaches the job beside it.
        auto *dialog = asPrintDialog(QApplication::activeModalWidget());
        auto *copies = dialog ? dialog->findChild<QSpinBox *>("copies") : nullptr;
        auto *pageSet = dialog ? dialog->findChild<QComboBox *>("pageSetCombo") : nullptr;
        if (!copies || !pageSet)
            return;
        copies->setValue(3);
        for (int i = 0; i < pageSet->count(); ++i)
            if (pageSet->itemText(i).contains("Odd"))
                pageSet->setCurrentIndex(i);
        chosen = pageSet->currentText().contains("Odd");
    })));
    QVERIFY(chosen);
    QString control;
    const QDir spool(m_state["SPOOL"]);
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    QCOMPARE(intAttribute(attributes, "copies"), 3);
    QCOMPARE(attributeValue(attributes, "page-set"), "odd");
    QCOMPARE(attributeValue(attributes, "job-name"), "Document");
}

void TestCups::refusedJobIsTold()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    QVERIFY(serverTool("cupsreject", {"bwc-second"}));
    const auto accept = qScopeGuard([] { serverTool("cupsaccept", {"bwc-second"}); });
    const QStringList before = jobs();
    const FormSnapshot state = FormSnapshot::of(form);
    MessageReader messages;
    QVERIFY(printPage(form, printOn("bwc-second"), &messages));
    QCOMPARE(messages.texts(), QStringList{queueFailure("bwc-second", "the queue does not accept jobs")});
    QCOMPARE(jobs(), before);
    QVERIFY(FormSnapshot::of(form) == state);
}

void TestCups::vanishedQueueIsTold()
{
    QVERIFY(serverTool("lpadmin", {"-p", "bwc-going", "-E", "-v", "file:///dev/null", "-m", "raw"}));
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    const QStringList before = jobs();
    MessageReader messages;
    // Deleted while the dialog is open, after the user chose it.
    QVERIFY(printPage(form, printOn("bwc-going", [] { QVERIFY(serverTool("lpadmin", {"-x", "bwc-going"})); }),
                      &messages));
    QCOMPARE(messages.texts(), QStringList{queueFailure("bwc-going", "the queue no longer exists")});
    QCOMPARE(jobs(), before);
}

void TestCups::cancelSendsNoJob()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // Long enough for the progress to come up (after about a second).
    for (int i = 0; i < 150000; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i)));
    // The jobs of the tests before have left the server's list of jobs not
    // yet done, which a busy machine may take a while over.
    QTRY_COMPARE_WITH_TIMEOUT(unfinishedJobs(), QByteArray(), 30000);
    const QStringList before = jobs();
    ProgressCanceller canceller;
    MessageReader messages;
    QVERIFY(printPage(form, printOn("bwc-second"), &messages));
    QVERIFY(canceller.pressed());
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(jobs(), before);
    // Nor is one on its way: the server's list of jobs not yet done is empty.
    QCOMPARE(unfinishedJobs(), QByteArray());
}

// The server stops answering while the pages are drawn: the job is given up
// in a moment, and the user is told.
void TestCups::serverSilentAtSubmissionIsTold()
{
    const pid_t pid = serverPid();
    QVERIFY(pid > 0);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // Long enough for the progress to come up (after 0.4 s).
    for (int i = 0; i < 150000; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i)));
    const QStringList before = jobs();
    StoppedServer server(pid);
    bool paused = false;
    QTimer pauseWhenDrawing;
    pauseWhenDrawing.setInterval(10);
    QObject::connect(&pauseWhenDrawing, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!paused && progress && progress->isVisible())
            paused = server.stop();
    });
    pauseWhenDrawing.start();
    // The server still stopped when the failure is told: nothing but the
    // test resumes it.
    bool stoppedWhenTold = false;
    MessageReader messages;
    messages.onRead([&](QMessageBox &) { stoppedWhenTold = processStopped(pid); });
    QVERIFY(printPage(form, printOn("bwc-second"), &messages));
    QVERIFY(paused);
    QCOMPARE(messages.texts(), QStringList{queueFailure("bwc-second", "the print server cannot be reached")});
    QVERIFY2(stoppedWhenTold, "the print server was resumed before the job was given up");
    QVERIFY(!server.resumedByWatchdog());
    server.resume();
    QCOMPARE(jobs(), before);
}

void TestCups::pausedServerLeavesWindowResponsive()
{
    const pid_t pid = serverPid();
    QVERIFY(pid > 0);
    CalcForm form;
    QVERIFY(oneRowShown(form));
    QWidget *window = form.GetWidget();

    PaintCounter counter;
    window->installEventFilter(&counter);

    StoppedServer server(pid);
    QVERIFY(server.stop());

    bool timerFired = false;
    QTimer::singleShot(0, window, [&] {
        timerFired = true;
        window->update();
    });
    // What the loop had done when the server's silence was told.
    bool firedBeforeAnswer = false;
    bool paintedBeforeAnswer = false;
    MessageReader messages;
    messages.onRead([&](QMessageBox &) {
        if (!server.resumedByWatchdog() && messages.texts().isEmpty()) {
            firedBeforeAnswer = timerFired;
            paintedBeforeAnswer = counter.paints > 0;
        }
    });
    // What the dialog offers to print on; then it is closed.
    QStringList offered;
    const auto readOffered = [&](QDialog &dialog) {
        if (auto *printers = dialog.findChild<QComboBox *>("printers"))
            for (int i = 0; i < printers->count(); ++i)
                offered << printers->itemText(i);
        dialog.reject();
    };
    QVERIFY(printPage(
        form,
        readOffered,
        &messages));
    QVERIFY(!server.resumedByWatchdog());
    QVERIFY(firedBeforeAnswer);
    QVERIFY(paintedBeforeAnswer);
    QCOMPARE(messages.texts(), QStringList{"The print server does not answer, so no printer can be chosen now. "
                                           "The document can still be printed to a file."});
    QCOMPARE(offered, QStringList{QStringLiteral("Print to File (PDF)")});

    // Once the server answers again, its queues are offered again.
    server.resume();
    offered.clear();
    QVERIFY(printPage(
        form,
        readOffered,
        &messages));
    QVERIFY(offered.contains("bwc-first"));
    QCOMPARE(messages.texts().size(), 1);
}

void TestCups::serverStoppedInTheDialog_data()
{
    QTest::addColumn<bool>("toFile");       // then printed to a file instead of the queue
    QTest::addColumn<QString>("queue");     // the queue printed on, chosen after the stop
    QTest::addColumn<QString>("message");   // what the user is told, if anything

    const QString unreachable = "the print server cannot be reached";
    QTest::newRow("while the dialog is open, then to a file") << true << QString() << QString();
    QTest::newRow("when the queue is changed") << false << "bwc-second" << queueFailure("bwc-second", unreachable);
    QTest::newRow("on Print") << false << QString() << queueFailure("bwc-first", unreachable);
}

// The server falls silent while the dialog is up (it listed its queues
// before): the window goes on answering throughout, in the dialog as after
// Print, and a print to the queue is told as not reaching it.
void TestCups::serverStoppedInTheDialog()
{
    QFETCH(bool, toFile);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    const pid_t pid = serverPid();
    QVERIFY(pid > 0);
    CalcForm form;
    QVERIFY(oneRowShown(form));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("instead.pdf");
    const QStringList before = jobs();

    StoppedServer server(pid);
    bool stopped = false;
    bool drawn = false;
    QString offered;
    MessageReader messages;
    std::optional<LoopGaps> gaps;
    QVERIFY(printPage(
        form,
        throughPrinterAndFile([&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
            offered = printers.currentText();
            gaps.emplace();
            // The dialog goes on drawing once the server has stopped, and
            // draws the queue chosen after.
            stopped = server.stop();
            drawn = stopped && drawnAgain(dialog);
            if (!queue.isEmpty()) {
                printers.setCurrentIndex(printers.findText(queue));
                drawn = drawn && drawnAgain(printers);
            }
            if (toFile) {
                printers.setCurrentIndex(printers.findText("Print to File (PDF)"));
                file.setText(pdf);
            }
            dialog.accept();
        }),
        &messages));
    QVERIFY(stopped);
    QVERIFY(drawn);
    QCOMPARE(offered, "bwc-first");
    QVERIFY(gaps);
    QVERIFY2(gaps->longestMs() < longestGapMs, qPrintable(QString("the loop stood still for %1 ms").arg(gaps->longestMs())));
    QVERIFY(!server.resumedByWatchdog());
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QFile::exists(pdf), toFile);
    if (toFile)
        QCOMPARE(pdfPages(pdf).size(), 1);
    QCOMPARE(jobs(), before);
}

// A queue whose own defaults are Letter and both sides: choosing it in a
// first dialog offers them, and the job asks for them.
void TestCups::queueDefaultsOffered()
{
    QVERIFY(serverTool("lpadmin", {"-p", "bwc-second", "-o", "media-default=na_letter_8.5x11in", "-o",
                                   "sides-default=two-sided-long-edge"}));
    const auto restore = qScopeGuard(
        [] { serverTool("lpadmin", {"-p", "bwc-second", "-R", "media-default", "-R", "sides-default"}); });
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.BarrelList->AddString("one row");
    const QStringList before = jobs();
    QString paper, sides;
    QVERIFY(printPage(form, printOn("bwc-second", [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *paperBox = dialog ? dialog->findChild<QComboBox *>("paperSize") : nullptr;
        auto *sidesBox = dialog ? dialog->findChild<QComboBox *>("duplex") : nullptr;
        paper = paperBox ? paperBox->currentText() : QString();
        sides = sidesBox ? sidesBox->currentText() : QString();
    })));
    QVERIFY2(paper.startsWith("Letter"), qPrintable(paper));
    QCOMPARE(sides, "Both sides, long edge");
    QString control;
    const QDir spool(m_state["SPOOL"]);
    QVERIFY2(waitForJob(spool, before, &control), "no new job in the spool");
    const QByteArray attributes = fileContents(spool.filePath(control));
    QCOMPARE(attributeValue(attributes, "sides"), "two-sided-long-edge");
    QVERIFY(attributeValue(attributes, "media").toLower().contains("letter"));
}

QTEST_MAIN(TestCups)
#include "tst_cups.moc"
