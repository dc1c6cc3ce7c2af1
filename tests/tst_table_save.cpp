// Save Table As... where the save does not go as planned: cancelled half-way
// through a long table, a special file (a fifo) chosen as the target, a full
// disk and a read-only folder, each in a private mount of its own.
#include "TableFixture.h"
#include "WSaveFile.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

#include <cerrno>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// What one writer puts into the fifo at `path`, read on another thread. The
// read end is open before the writer comes, and the wait is bounded, so a
// save that never opens the fifo fails the test instead of hanging it.
QByteArray readFifo(const QString &path)
{
    QByteArray read;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return read;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        pollfd wait{fd, POLLIN, 0};
        // Waits for a writer to come and say something (or to leave).
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            read.append(buffer, got);
        else if (got == 0)
            break; // the writer has closed its end
        else if (errno != EAGAIN)
            break;
    }
    ::close(fd);
    return read;
}
#endif

class TestTableSave : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void saveCancelledHalfWay();
    void saveIntoSpecialFile();
    void saveFailsInPrivateMounts();
    void saveFailsInMounts();
};

// Cancel in the progress of a long save: a message, and no file at all.
void TestTableSave::saveCancelledHalfWay()
{
    addRows(60000);
    WProgressDialog::SetShowDelay(0);
    QTemporaryDir dir;
    const QString path = dir.filePath("cancelled.csv");
    int progressAt = -1;
    const QString message = saveAs(path, [&](QWidget *modal) {
        auto *progress = qobject_cast<QProgressDialog *>(modal);
        if (!progress || !progress->isVisible() || progressAt >= 0 || progress->value() <= 0)
            return false;
        progressAt = progress->value();
        auto *cancel = progress->findChild<QPushButton *>();
        if (!cancel)
            return false;
        QTest::mouseClick(cancel, Qt::LeftButton);
        return true;
    });
    QVERIFY2(progressAt > 0 && progressAt < 60000, qPrintable(QString::number(progressAt)));
    QCOMPARE(message, u"The table was not saved to \"%1\": saving was cancelled; no file was written."_s.arg(
                          QDir::toNativeSeparators(path)));
    QCOMPARE(entries(dir.path()), QStringList());
}

// A special file chosen as the target, here a fifo of the test's own, is
// written into as it is: neither a finished nor a cancelled save renames
// over it or removes it, and a cancelled one writes nothing into it. The file is written as Save Table As writes it,
// without the dialog in front.
void TestTableSave::saveIntoSpecialFile()
{
#ifdef Q_OS_WIN
    QSKIP("no fifos on Windows");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("table.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const auto isFifo = [&path] {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    };
    const std::string text = "a,b\r\n1,2\r\n";

    // Whatever reads the fifo gets the whole text.
    QByteArray read;
    std::thread reader([&path, &read] { read = readFifo(path); });
    {
        WSaveFile file;
        QVERIFY(file.Open(path.toStdString()));
        QVERIFY(file.Write(text));
        QVERIFY(file.Commit());
    }
    reader.join();
    QCOMPARE(read, QByteArray::fromStdString(text));
    QVERIFY(isFifo());
    QCOMPARE(entries(dir.path()), QStringList({"table.csv"}));

    // Cancelled half-way: nothing reaches a reader waiting at the fifo,
    // which stays where it is.
    const int waiting = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(waiting >= 0);
    {
        WSaveFile file;
        QVERIFY(file.Open(path.toStdString()));
        QVERIFY(file.Write(text));
        file.Cancel();
    }
    char got = 0;
    const ssize_t arrived = ::read(waiting, &got, 1);
    ::close(waiting);
    QVERIFY(arrived <= 0);
    QVERIFY(isFifo());
    QCOMPARE(entries(dir.path()), QStringList({"table.csv"}));
#endif
}

// A full disk and a read-only folder, each a private mount: the same test
// again inside a mount namespace of its own (skipped where there is none).
void TestTableSave::saveFailsInPrivateMounts()
{
    if (qEnvironmentVariableIsSet("BWC_TABLE_FULL"))
        QSKIP("inside the private mounts");
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty())
        QSKIP("no unshare");
    QTemporaryDir full, readOnly;
    QVERIFY(full.isValid() && readOnly.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BWC_TABLE_FULL", full.path());
    env.insert("BWC_TABLE_READONLY", readOnly.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, {"--user", "--map-root-user", "--mount", "sh", "-c",
                          "mount -t tmpfs -o size=64k none \"$BWC_TABLE_FULL\" || exit 77;"
                          "mount -t tmpfs -o size=64k none \"$BWC_TABLE_READONLY\" || exit 77;"
                          "mount -o remount,ro \"$BWC_TABLE_READONLY\" || exit 77;"
                          "exec \"$0\" saveFailsInMounts",
                          QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 77 || (child.exitCode() != 0 && output.contains("unshare:")))
        QSKIP(qPrintable("no private mounts here: " + output.trimmed()));
    QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TestTableSave::saveFailsInMounts()"), qPrintable(output));
}

void TestTableSave::saveFailsInMounts()
{
    const QString full = qEnvironmentVariable("BWC_TABLE_FULL");
    const QString readOnly = qEnvironmentVariable("BWC_TABLE_READONLY");
    if (full.isEmpty())
        QSKIP("runs inside the private mounts of saveFailsInPrivateMounts");
    addRows(2000);
    // The full disk: a file of its own takes what little room the save leaves.
    {
        QFile filler(full + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QString onFull = full + "/table.csv";
    const QString message = saveAs(onFull);
    // The reason in words, the same a print uses.
    QCOMPARE(message, u"The table was not saved to \"%1\": the disk is full."_s.arg(onFull));
    QCOMPARE(entries(full), QStringList({"filler"}));

    const QString onReadOnly = readOnly + "/table.csv";
    const QString refused = saveAs(onReadOnly);
    QCOMPARE(refused, u"The table was not saved to \"%1\": the disk is read-only."_s.arg(onReadOnly));
    QCOMPARE(entries(readOnly), QStringList());
}

} // namespace

QTEST_MAIN(TestTableSave)
#include "tst_table_save.moc"
