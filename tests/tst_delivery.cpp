// Print Page to a file never passes a failure off as success and never
// destroys a file: the chosen file is written whole or not at all, Cancel
// and an end of the program leave an earlier file as it was, a special file
// is written into and never removed, and every failure is told in one
// message. Full and read-only disks are small file systems of the test's
// own, mounted by a child process in a mount namespace of the child's own
// (skipped where it may not mount); a pipe is a fifo of its own.
#include "CalcForm.h"
#include "FormDriver.h"
#include "WProgressDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether this process was started to run one row with mounts of its own,
// and whether it has them, invisible to the machine. Only such a child
// leaves the mount namespace it was started in: after that, the path of the
// running program may name nothing here (in a chroot), so no further process
// could be started from it.
const char *const mountChildVariable = "BWC_DELIVERY_OWN_MOUNTS";
bool inMountChild = false;
bool ownMounts = false;

// Runs the current row again in a child process of its own that makes its
// mounts in a mount namespace of its own; its failures and skips are this
// row's.
void inChildWithOwnMounts()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(mountChildVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString row = QString::fromLatin1(QTest::currentTestFunction()) + ':' + QTest::currentDataTag();
    child.start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", row});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
        // The child's line names the row, then gives its reason.
        const QString skipped = QString("::%1(%2) ").arg(row.section(':', 0, 0), QTest::currentDataTag());
        const qsizetype skip = said.indexOf(skipped);
        if (skip >= 0)
            QSKIP(qPrintable(said.mid(skip + skipped.size()).section('\n', 0, 0).simplified()));
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
}

// Rows with a number and fields that tell one row from the next.
void numberedRows(CalcForm &form, int count)
{
    for (int i = 0; i < count; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + "   " + std::to_string(i * 7 % 1000) +
                                           ".5   0.00" + std::to_string(i % 10) + "   end"));
}

void chooseFile(CalcForm &form, const QString &path)
{
    QPrinter *printer = form.printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isFifo(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A tmpfs of `size` at `dir`, read-only when asked (after `fill` put its
// files in); unmounted by the destructor.
class SmallDisk {
public:
    SmallDisk(const QString &dir, const char *size, bool readOnly, const std::function<bool(const QString &)> &fill)
        : m_dir(QFile::encodeName(dir))
    {
        const std::string options = std::string("size=") + size + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, options.c_str()) == 0;
        if (m_mounted && !fill(dir))
            m_filled = false;
        if (m_mounted && readOnly)
            m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted || m_filled)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    bool ready() const { return m_mounted && m_filled; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    bool m_filled = true;
};

const QByteArray earlier = "an earlier file, not the program's own\n";

} // namespace

class TestDelivery : public QObject {
    Q_OBJECT

private slots:
    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void failureIsTold_data();
    void failureIsTold();
    void fifoGetsTheWholeDocument();
    void endDuringPrintLeavesEarlierFile_data();
    void endDuringPrintLeavesEarlierFile();
    // Run by endDuringPrintLeavesEarlierFile in a process of its own.
    void childPrintsLong();
};

void TestDelivery::cancelLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("an earlier file") << "earlier";
    QTest::newRow("a new name") << "new";
    QTest::newRow("a fifo of the test's own") << "fifo";
}

void TestDelivery::cancelLeavesEverythingAsItWas()
{
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.pdf");
    if (chosen == "earlier")
        QVERIFY(writeFile(path, earlier));
    if (chosen == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    const QStringList before = entries(dir.path());

    // The progress up at the first page, while the print has long to go.
    WProgressDialog::SetShowDelay(0);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(1000); });
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 150000);
    chooseFile(form, path);
    ProgressCanceller canceller;
    MessageReader messages;
    QVERIFY(printPage(form, acceptDialog, &messages));
    QVERIFY(canceller.pressed());
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(entries(dir.path()), before);
    if (chosen == "earlier")
        QCOMPARE(contents(path), earlier);
    if (chosen == "fifo")
        QVERIFY(isFifo(path));
}

void TestDelivery::failureIsTold_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full" << "the disk is full";
    QTest::newRow("read-only folder") << "read-only" << "the folder cannot be written";
    QTest::newRow("a folder chosen") << "folder" << "it is a folder";
    QTest::newRow("a fifo nobody reads") << "fifo" << "nothing is reading from it";
}

void TestDelivery::failureIsTold()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    QString path = QDir(disk).filePath("chosen.pdf");
    std::unique_ptr<SmallDisk> mounted;
    if (fault == "full" || fault == "read-only") {
        if (!inMountChild) {
            inChildWithOwnMounts();
            return;
        }
        if (!ownMounts)
            QSKIP("no mount namespace of the test's own here (needs root)");
        mounted = std::make_unique<SmallDisk>(disk, fault == "full" ? "12k" : "64k", fault == "read-only",
                                              [&](const QString &) { return writeFile(path, earlier); });
        if (!mounted->ready())
            QSKIP("cannot mount a small file system here");
    } else if (fault == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    const QStringList before = entries(disk);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 300);
    chooseFile(form, path);
    const FormSnapshot state = FormSnapshot::of(form);
    MessageReader messages;
    QVERIFY(printPage(form, acceptDialog, &messages));
    QCOMPARE(messages.texts(),
             QStringList{QString("The file \"%1\" could not be written: %2. Nothing was printed.").arg(path, reason)});
    QCOMPARE(entries(disk), before);
    if (mounted)
        QCOMPARE(contents(path), earlier);
    if (fault == "fifo")
        QVERIFY(isFifo(path));
    QVERIFY(FormSnapshot::of(form) == state);
}

void TestDelivery::fifoGetsTheWholeDocument()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pipe");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);

    // A read end held open from the start, so that the print finds the fifo
    // read from however late the reader below comes to open its own.
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(held >= 0);
    const auto release = qScopeGuard([&] { ::close(held); });
    // The reader waits for a writer, as a program at the far end would.
    QByteArray received;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        char buffer[4096];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            received.append(buffer, got);
        if (fd >= 0)
            ::close(fd);
        done = true;
    });
    // Opens a writer itself should the print never do so, so the reader ends.
    const auto unblock = qScopeGuard([&] {
        if (!done) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        reader.join();
    });

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 120);
    chooseFile(form, path);
    MessageReader messages;
    QVERIFY(printPage(form, acceptDialog, &messages));
    QCOMPARE(messages.texts(), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QVERIFY(isFifo(path));
    QVERIFY(received.startsWith("%PDF-"));
    QVERIFY(received.trimmed().endsWith("%%EOF"));

    // Every row on paper, field by field.
    const QString copy = dir.filePath("received.pdf");
    QVERIFY(writeFile(copy, received));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", copy, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    QStringList printed;
    for (const QString &line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith("row"))
            printed << line;
    QCOMPARE(printed.size(), 120);
    for (int i = 0; i < 120; ++i) {
        const QStringList fields = printed[i].split(' ', Qt::SkipEmptyParts);
        const QStringList expected =
            QString::fromStdString(form.BarrelList->GetString(i).str()).split(' ', Qt::SkipEmptyParts);
        QCOMPARE(fields, expected);
    }
}

void TestDelivery::endDuringPrintLeavesEarlierFile_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << "signal" << SIGTERM;
    QTest::newRow("SIGINT") << "signal" << SIGINT;
    QTest::newRow("SIGHUP") << "signal" << SIGHUP;
    // What the toolkit does when the display goes away.
    QTest::newRow("exit()") << "exit" << 0;
}

void TestDelivery::endDuringPrintLeavesEarlierFile()
{
    QFETCH(QString, end);
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.pdf");
    QVERIFY(writeFile(path, earlier));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BWC_DELIVERY_CHILD", path);
    environment.insert("BWC_DELIVERY_END", end);
    // An exit() in the middle of things leaves objects a leak checker would
    // report, as it would in any program ended that way.
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    child.setProcessEnvironment(environment);
    // Without the test library's own handlers for these signals.
    child.start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", "childPrintsLong"});
    QVERIFY(child.waitForStarted());
    const auto stop = qScopeGuard([&] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    });
    QByteArray said;
    QDeadlineTimer deadline(60000);
    const auto toldDrawing = [&] {
        const qsizetype at = said.indexOf("drawing");
        return at >= 0 && said.indexOf('\n', at) >= 0;
    };
    while (!toldDrawing() && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        said += child.readAllStandardOutput();
    }
    // The document was being drawn next to the chosen file.
    QVERIFY2(said.contains("drawing beside 1 file\n"), said.constData());
    if (signal != 0)
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(30000));
    if (signal != 0) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 3);
    }
    QCOMPARE(entries(dir.path()), QStringList{"chosen.pdf"});
    QCOMPARE(contents(path), earlier);
}

void TestDelivery::childPrintsLong()
{
    const QString path = qEnvironmentVariable("BWC_DELIVERY_CHILD");
    if (path.isEmpty())
        QSKIP("run by endDuringPrintLeavesEarlierFile only");
    const bool exits = qEnvironmentVariable("BWC_DELIVERY_END") == "exit";
    WProgressDialog::SetShowDelay(0);
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 100000);
    chooseFile(form, path);
    // Says when the pages are being drawn, then waits for its end.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible())
            return;
        watch.stop();
        const QFileInfo chosen(path);
        const qsizetype others = entries(chosen.path()).size() - 1;
        std::printf("drawing beside %d file\n", static_cast<int>(others));
        std::fflush(stdout);
        if (exits)
            std::exit(3);
    });
    watch.start();
    QVERIFY(printPage(form, acceptDialog));
    QFAIL("the print ended before the program did");
}

int main(int argc, char **argv)
{
    // Mounts of the child's own, gone with the process; only possible before
    // any thread starts.
    inMountChild = qEnvironmentVariableIsSet(mountChildVariable);
    if (inMountChild && ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        ownMounts = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QApplication app(argc, argv);
    TestDelivery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_delivery.moc"
