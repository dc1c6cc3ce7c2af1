// Print Page and Save Table As to a file never pass a failure off as
// success and never destroy a file: the chosen file is written whole or not
// at all, Cancel and an end of the program leave an earlier file as it was,
// a special file is written into and never removed, a link is followed to
// the file at the end of its chain, a replaced file keeps its owner and
// mode, and every failure is told in one message, in the same words for
// both. Full and read-only disks are small file systems of the test's own,
// mounted by a child process in a mount namespace of the child's own
// (skipped where it may not mount); a pipe is a fifo of its own, and while
// one waits the window answers.
#include "CalcForm.h"
#include "FormDriver.h"
#include "OwnMounts.h"
#include "WProgressDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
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

const QByteArray earlier = "an earlier file, not the program's own\n";

// Saves the table (as Save Table As does past its file dialog) or prints the
// page into `path`, as `how` says; the messages are read into `messages`.
bool deliver(CalcForm &form, const QString &how, const QString &path, MessageReader &messages)
{
    if (how == "save") {
        form.SaveTableTo(WString(path.toStdString()));
        return true;
    }
    chooseFile(form, path);
    return printPage(form, acceptDialog, &messages);
}

// The one message a failure to write `path` gives.
QString failureText(const QString &how, const QString &path, const QString &reason)
{
    return how == "save" ? QString("The table was not saved to \"%1\": %2.").arg(path, reason)
                         : QString("The file \"%1\" could not be written: %2. Nothing was printed.").arg(path, reason);
}

// What a save or a print put into a file starts with.
QByteArray headOf(const QString &how) { return how == "save" ? "Barrel Length (in)" : "%PDF-"; }

// A table of the two ways to write a file, for a test that needs no more.
void bothWays()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("save") << "save";
    QTest::newRow("print") << "print";
}

// The two ways to write a file, each in the two cases of a yes-or-no
// column: "<how>: <named yes>" and "<how>: <named no>".
void bothWaysWith(const char *column, const char *yes, const char *no)
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>(column);
    for (const QString how : {"save", "print"}) {
        QTest::addRow("%s: %s", qPrintable(how), yes) << how << true;
        QTest::addRow("%s: %s", qPrintable(how), no) << how << false;
    }
}

// The loop may wait this long between two turns while a file is written:
// it turns every 10 to 20 ms, a sanitizer build runs everything several
// times slower, and a busy machine's delays are not counted (LoopGaps). A
// frozen window waits seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 answersWithinMs = 600;
#else
constexpr qint64 answersWithinMs = 250;
#endif

// Owner, group and permission bits as the system keeps them.
struct Status {
    unsigned owner = 0, group = 0, mode = 0;
    bool operator==(const Status &) const = default;
};

Status statusOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

char *toString(const Status &status)
{
    return QTest::toString(QString("%1:%2 %3").arg(status.owner).arg(status.group).arg(status.mode, 4, 8, QChar('0')));
}

} // namespace

class TestDelivery : public QObject {
    Q_OBJECT

private slots:
    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void failureIsTold_data();
    void failureIsTold();
    void fifoGetsTheWholeDocument();
    void fifoWithoutReaderIsTold_data();
    void fifoWithoutReaderIsTold();
    void fifoWaitEnds_data();
    void fifoWaitEnds();
    void longWorkKeepsTheLoopTurning_data();
    void longWorkKeepsTheLoopTurning();
    void linkChainLeadsToTheFile_data();
    void linkChainLeadsToTheFile();
    void hardLinkSplit_data();
    void hardLinkSplit();
    void ownerAndModeKept_data();
    void ownerAndModeKept();
    void readOnlyFileAsked_data();
    void readOnlyFileAsked();
    void leftoversRemoved_data();
    void leftoversRemoved();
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
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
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
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    for (const QString how : {"save", "print"}) {
        QTest::addRow("%s: full disk", qPrintable(how)) << how << "full" << "the disk is full";
        QTest::addRow("%s: read-only disk", qPrintable(how)) << how << "read-only" << "the disk is read-only";
        QTest::addRow("%s: a folder chosen", qPrintable(how)) << how << "folder" << "it is a folder";
        QTest::addRow("%s: the folder gone", qPrintable(how)) << how << "gone" << "the folder does not exist";
    }
}

void TestDelivery::failureIsTold()
{
    QFETCH(QString, how);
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
            QSKIP(noOwnMounts);
        mounted = std::make_unique<SmallDisk>(disk, fault == "full" ? "12k" : "64k", fault == "read-only",
                                              [&](const QString &) { return writeFile(path, earlier); });
        if (!mounted->ready())
            QSKIP("cannot mount a small file system here");
    } else if (fault == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        path = QDir(disk).filePath("gone/chosen.pdf");
    }
    const QStringList before = entries(disk);
    // A failure the program expects leaves nothing on stderr.
    QTest::failOnWarning(QRegularExpression("^QFile"));

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // More than the full disk's room left, either way.
    numberedRows(form, how == "save" ? 2000 : 300);
    const FormSnapshot state = FormSnapshot::of(form);
    MessageReader messages;
    QVERIFY(deliver(form, how, path, messages));
    QCOMPARE(messages.texts(), QStringList{failureText(how, path, reason)});
    QCOMPARE(entries(disk), before);
    if (mounted)
        QCOMPARE(contents(path), earlier);
    QVERIFY(FormSnapshot::of(form) == state);
}

// A fifo that nobody opens, and one whose reader holds it open and never
// reads: told in one message after a few seconds, the fifo left as it is,
// and the window answering all the while.
void TestDelivery::fifoWithoutReaderIsTold_data()
{
    bothWaysWith("opened", "the reader never reads", "nobody opens it");
}

void TestDelivery::fifoWithoutReaderIsTold()
{
    QFETCH(QString, how);
    QFETCH(bool, opened);
    const QString reason = opened ? "the program reading from it stopped reading" : "nothing is reading from it";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pipe");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // The read end held open, never read; closed by the test's end.
    const int reader = opened ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
    const auto closeReader = qScopeGuard([reader] {
        if (reader >= 0)
            ::close(reader);
    });
    QVERIFY(!opened || reader >= 0);
    const QStringList before = entries(dir.path());

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // Far more than a pipe holds (64 KiB), either way.
    numberedRows(form, how == "save" ? 20000 : 3000);
    const FormSnapshot state = FormSnapshot::of(form);
    MessageReader messages;
    LoopGaps gaps;
    QVERIFY(deliver(form, how, path, messages));
    const qint64 longest = gaps.longestMs();
    QCOMPARE(messages.texts(), QStringList{failureText(how, path, reason)});
    QVERIFY2(longest < answersWithinMs, qPrintable(QString("the loop stood still for %1 ms").arg(longest)));
    QVERIFY(isFifo(path));
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(FormSnapshot::of(form) == state);
}

// The wait for a reader ends at once when the user cancels it or closes
// the window: nothing reaches the fifo, and only a save says it was not
// saved.
void TestDelivery::fifoWaitEnds_data() { bothWaysWith("closing", "the window closed", "Cancel pressed"); }

void TestDelivery::fifoWaitEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, closing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pipe");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    QVERIFY(showInFront(form));
    numberedRows(form, 50);
    QPointer<QWidget> window = form.GetWidget();
    bool ended = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (ended || !progress || !progress->isVisible())
            return;
        ended = true;
        if (closing)
            window->close();
        else
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    watch.start();
    MessageReader messages;
    LoopGaps gaps;
    QVERIFY(deliver(form, how, path, messages));
    QVERIFY(ended);
    QVERIFY(gaps.longestMs() < answersWithinMs);
    // Ended by the user, not by the wait running out, which says so; a
    // window that closes takes its message with it.
    const QStringList said = how == "save" && !closing ? QStringList{QString("The table was not saved to \"%1\": saving was "
                                                                 "cancelled; no file was written.")
                                                             .arg(path)}
                                           : QStringList();
    QCOMPARE(messages.texts(), said);
    QVERIFY(isFifo(path));
    QCOMPARE(entries(dir.path()), QStringList{"pipe"});
    if (closing)
        QTRY_VERIFY(!window || !window->isVisible());
}

// A long save or print: the loop turns from the click on, before the
// progress comes up and after.
void TestDelivery::longWorkKeepsTheLoopTurning_data()
{
    bothWays();
}

void TestDelivery::longWorkKeepsTheLoopTurning()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, how == "save" ? 2000000 : 30000);
    // The progress comes up early, so that a fast disk cannot finish the
    // work before there is a dialog to cancel; the loop is watched from the
    // click on either way.
    WProgressDialog::SetShowDelay(50);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
    ProgressCanceller canceller;
    MessageReader messages;
    LoopGaps gaps;
    QVERIFY(deliver(form, how, dir.filePath("long"), messages));
    const qint64 longest = gaps.longestMs();
    QVERIFY(canceller.pressed());
    QVERIFY2(longest < answersWithinMs, qPrintable(QString("the loop stood still for %1 ms").arg(longest)));
    QCOMPARE(entries(dir.path()), QStringList());
}

// A chain of three links, one of them relative: the file at its end is
// replaced, every link stays as it was.
void TestDelivery::linkChainLeadsToTheFile_data()
{
    bothWays();
}

void TestDelivery::linkChainLeadsToTheFile()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString target = dir.filePath("sub/target.x");
    QVERIFY(writeFile(target, earlier));
    const QStringList links = {dir.filePath("chain.x"), dir.filePath("rel.x"), dir.filePath("sub/abs.x")};
    const QStringList pointsTo = {"rel.x", dir.filePath("sub/abs.x"), "target.x"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(::symlink(QFile::encodeName(pointsTo[i]).constData(), QFile::encodeName(links[i]).constData()), 0);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 20);
    MessageReader messages;
    QVERIFY(deliver(form, how, links[0], messages));
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(contents(target).startsWith(headOf(how)));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QFileInfo(links[i]).isSymLink());
        QByteArray read(4096, '\0');
        const ssize_t length = ::readlink(QFile::encodeName(links[i]).constData(), read.data(), read.size());
        QCOMPARE(read.left(length), QFile::encodeName(pointsTo[i]));
    }
    QCOMPARE(entries(dir.filePath("sub")), QStringList({"abs.x", "target.x"}));
    QCOMPARE(entries(dir.path()), QStringList({"chain.x", "rel.x", "sub"}));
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

// A file of two names: the chosen name gets the new file, the other keeps
// the old contents (the draft is renamed over the name, as the README says).
void TestDelivery::hardLinkSplit_data() { bothWays(); }

void TestDelivery::hardLinkSplit()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.x");
    const QString other = dir.filePath("other.x");
    QVERIFY(writeFile(path, earlier));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 20);
    MessageReader messages;
    QVERIFY(deliver(form, how, path, messages));
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(contents(path).startsWith(headOf(how)));
    QCOMPARE(contents(other), earlier);
}

// A replaced file keeps its owner, group and permission bits, and never a
// setuid or setgid bit; a new file takes the umask's. Another owner's file
// needs root.
void TestDelivery::ownerAndModeKept_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("owner"); // -1: the test's own
    QTest::addColumn<int>("mode");  // -1: no earlier file
    QTest::addColumn<int>("kept");
    for (const QString how : {"save", "print"}) {
        QTest::addRow("%s: another owner's 0640", qPrintable(how)) << how << 1234 << 0640 << 0640;
        QTest::addRow("%s: another owner's setgid 2750", qPrintable(how)) << how << 1234 << 02750 << 0750;
        QTest::addRow("%s: setuid 4755", qPrintable(how)) << how << -1 << 04755 << 0755;
        QTest::addRow("%s: sticky 1644", qPrintable(how)) << how << -1 << 01644 << 01644;
        QTest::addRow("%s: a new file", qPrintable(how)) << how << -1 << -1 << -1;
    }
}

void TestDelivery::ownerAndModeKept()
{
    QFETCH(QString, how);
    QFETCH(int, owner);
    QFETCH(int, mode);
    QFETCH(int, kept);
    if (owner >= 0 && ::geteuid() != 0)
        QSKIP("giving a file to another owner needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.x");
    Status expected{::geteuid(), ::getegid(), 0};
    if (mode >= 0) {
        QVERIFY(writeFile(path, earlier));
        if (owner >= 0) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, owner + 1), 0);
            expected = {unsigned(owner), unsigned(owner + 1), 0};
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        QCOMPARE(statusOf(path).mode, unsigned(mode));
        expected.mode = unsigned(kept);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        expected.mode = 0666 & ~mask;
    }

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 20);
    MessageReader messages;
    QVERIFY(deliver(form, how, path, messages));
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(contents(path).startsWith(headOf(how)));
    QCOMPARE(statusOf(path), expected);
    QCOMPARE(entries(dir.path()), QStringList{"chosen.x"});
}

// A file nobody may write is replaced only after the user's Yes, and keeps
// its mode then; a No leaves it as it was and says nothing more.
void TestDelivery::readOnlyFileAsked_data() { bothWaysWith("yes", "Yes", "No"); }

void TestDelivery::readOnlyFileAsked()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("chosen.x");
    QVERIFY(writeFile(path, earlier));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 20);
    MessageReader messages;
    messages.onRead([yes](QMessageBox &box) {
        if (box.objectName() == "question")
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QVERIFY(deliver(form, how, path, messages));
    QCOMPARE(messages.texts(), QStringList{QString("\"%1\" is read-only. Replace it anyway?").arg(path)});
    if (yes)
        QVERIFY(contents(path).startsWith(headOf(how)));
    else
        QCOMPARE(contents(path), earlier);
    QCOMPARE(statusOf(path).mode, 0444u);
    QCOMPARE(entries(dir.path()), QStringList{"chosen.x"});
}

// What a killed run left beside the chosen file goes the next time a file
// is written there: only drafts named as the program names them, of a
// process that is gone, older than this run.
void TestDelivery::leftoversRemoved_data()
{
    bothWays();
}

void TestDelivery::leftoversRemoved()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No process has a number this high.
    const QString gone = "2147483646";
    const QString alive = QString::number(::getppid());
    const QStringList removed = {".chosen.x." + gone + ".aB3xY9.unfinished", ".other.csv." + gone + ".Zz0000.unfinished"};
    const QStringList kept = {".chosen.x." + alive + ".aB3xY9.unfinished", // its process runs
                              ".chosen.x." + gone + ".new000.unfinished",  // newer than this run
                              ".chosen.x.aB3xY9",                          // not so named
                              "chosen.x." + gone + ".aB3xY9.unfinished"};
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : removed + kept) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(name.contains("new000") ? hourAgo.addSecs(7200) : hourAgo,
                                 QFileDevice::FileModificationTime));
    }

    CalcForm form;
    QVERIFY(form.Create(nullptr));
    numberedRows(form, 20);
    MessageReader messages;
    QVERIFY(deliver(form, how, dir.filePath("chosen.x"), messages));
    QCOMPARE(messages.texts(), QStringList());
    QStringList expected = kept + QStringList{"chosen.x"};
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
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
    enterOwnMountsWhenChild();
    QApplication app(argc, argv);
    TestDelivery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_delivery.moc"
