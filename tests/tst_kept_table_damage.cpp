// The kept table when its file fails: a line the disk will not take stops
// the keeping with one message; a file that cannot be read goes aside under
// another name; a file that ends inside its last row, as the program's end
// or a power cut leaves it, gives back the rows before and is mended, a
// copy of it kept beside; damage before its last row sets the file aside
// whole; a fifo, a device or a file too large in its place is left alone.
#include "TableFixture.h"

#include <QFileInfo>

#include <csignal>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include "OwnMounts.h"
#endif

namespace {

class TestKeptTableDamage : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void keptLineThatFailsStopsKeeping();
    void keptLineOnAFullDiskSaysSo();
    void unreadableKeptTableIsKeptAside();
    void cutOffKeptRow_data();
    void cutOffKeptRow();
    void damageBeforeLastRowSetsFileAside_data();
    void damageBeforeLastRowSetsFileAside();
    void keptFileNotReadIsLeftAlone_data();
    void keptFileNotReadIsLeftAlone();
    void earlierKeptFileSurvivesFailedRewrite_data();
    void earlierKeptFileSurvivesFailedRewrite();
    void keptHeaderNotReadSetsFileAside_data();
    void keptHeaderNotReadSetsFileAside();

private:
#ifdef Q_OS_UNIX
    // Clicks Compute while no file of the process may grow past `bytes`
    // (growing one is an error, not the end of the process); whether the
    // keeping stopped.
    bool computeWithFilesCappedAt(qint64 bytes);
#endif
};

#ifdef Q_OS_UNIX
bool TestKeptTableDamage::computeWithFilesCappedAt(qint64 bytes)
{
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limitBefore{};
    if (::getrlimit(RLIMIT_FSIZE, &limitBefore) != 0)
        return false;
    rlimit capped = limitBefore;
    capped.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &capped) != 0)
        return false;
    click("ComputeBarrelWeight");
    const bool stopped = QTest::qWaitFor([this] { return !m_form->KeepsTable(); }, 10000);
    ::setrlimit(RLIMIT_FSIZE, &limitBefore);
    std::signal(SIGXFSZ, signalBefore);
    return stopped;
}
#endif

// A line the disk will not take (here: past the largest file the process may
// write) stops the keeping, told in one message naming the file, a moment
// after the click that added the row; the table stays in the window and the
// file keeps the lines written before.
void TestKeptTableDamage::keptLineThatFailsStopsKeeping()
{
#ifdef Q_OS_UNIX
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    click("ComputeBarrelWeight");
    QTRY_COMPARE(fileText(kept), keptText(m_form->TableText(true)));
    const QByteArray before = fileText(kept);
    MessageReader messages;
    // From here no file of the process may grow.
    QVERIFY(computeWithFilesCappedAt(before.size()));
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts()[0].startsWith(u"The table can no longer be kept in \""_s + QDir::toNativeSeparators(kept)),
             qPrintable(messages.texts()[0]));
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(fileText(kept), before);
    // Nothing more is written, and nothing more told.
    click("ComputeBarrelWeight");
    QCoreApplication::processEvents();
    QVERIFY(!m_form->KeepsTable());
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(fileText(kept), before);
#else
    QSKIP("The largest file a process may write is a limit of Unix systems.");
#endif
}

// A disk that fills while rows are appended (a small file system of the
// test's own) stops the keeping with one message that says the disk is
// full; every row stays in the window.
void TestKeptTableDamage::keptLineOnAFullDiskSaysSo()
{
#ifdef Q_OS_LINUX
    if (!inMountChild) {
        inChildWithOwnMounts();
        return;
    }
    if (!ownMounts)
        QSKIP(noOwnMounts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    const SmallDisk mounted(disk, "12k", false, [](const QString &) { return true; });
    if (!mounted.ready())
        QSKIP("cannot mount a small file system here");
    QCOMPARE(restart(disk), QStringList());
    const QString kept = QDir(disk).filePath("barrel-weight-calculator/table");
    MessageReader messages;
    int rows = 0;
    // A few hundred bytes a row: the disk is full well before this many.
    while (m_form->KeepsTable() && rows < 2000) {
        click("ComputeBarrelWeight");
        ++rows;
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(!m_form->KeepsTable());
    QTRY_COMPARE(messages.texts().size(), 1);
    QCOMPARE(messages.texts()[0], u"The table can no longer be kept in \""_s + QDir::toNativeSeparators(kept)
                                      + u"\": the disk is full. It stays in the window until the program ends."_s);
    QCOMPARE(m_form->BarrelList->GetCount(), rows);
    QVERIFY(fileText(kept).size() > 0);
#else
    QSKIP("small file systems of the test's own are mounted on Linux only");
#endif
}

// A kept file that cannot be read: one message naming it, an empty table,
// and the file kept beside under another name, never overwritten.
void TestKeptTableDamage::unreadableKeptTableIsKeptAside()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QCOMPARE(restart(home.path()), QStringList());
    addRows(3);
    m_form.reset();
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cut short inside its last row, its line end kept: damage, not a row
    // that an append left half-written.
    const QByteArray cut = whole.left(whole.size() - 7) + "\r\n";
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(cut), cut.size());
    file.close();
    for (const QString &aside : {kept + ".unreadable", kept + ".unreadable-2"}) {
        const QStringList messages = restart(home.path());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QDir::toNativeSeparators(kept)) && messages[0].contains("line 4")
                     && messages[0].contains(QDir::toNativeSeparators(aside)),
                 qPrintable(messages[0]));
        QCOMPARE(m_form->BarrelList->GetCount(), 0);
        QFile bad(aside);
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), cut);
        // The same fault again goes beside the first, which stays as it is.
        m_form.reset();
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cut);
        file.close();
    }
    QFile first(kept + ".unreadable");
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), cut);

    // A header that names a column twice, as no version writes it.
    m_form.reset();
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.indexOf("\r\n")) + ",Material\r\n");
    file.close();
    const QStringList messages = restart(home.path());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("newer version") && messages[0].contains(QDir::toNativeSeparators(kept + ".unreadable-3")),
             qPrintable(messages[0]));
    // The file went aside and no new one was written: a missing file is an
    // empty table and no message.
    m_form.reset();
    QVERIFY(!QFile::exists(kept));
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

void TestKeptTableDamage::cutOffKeptRow_data()
{
    QTest::addColumn<int>("rows");           // the rows kept
    QTest::addColumn<QString>("lastThread"); // the last row's Thread Length; empty: the template's
    QTest::addColumn<QString>("cut");        // where the file ends
    QTest::addColumn<int>("back");           // the rows read back; -1: the file goes aside
    QTest::addColumn<QString>("told");       // what the message says behind the file's name

    const QString dropped = u"is cut short, as when the program or the computer stops while a row is written; "
                            "that row was dropped, and "_s;
    const QString header = u"its first line, the header, is cut short; the table starts empty. It was kept as "_s;
    QTest::newRow("a row cut off inside a field")
        << 3 << QString() << "5 bytes" << 2 << "line 4 " + dropped + "the rows before it are back.";
    QTest::newRow("a row cut off between CR and LF")
        << 3 << QString() << "its LF" << 2 << "line 4 " + dropped + "the rows before it are back.";
    QTest::newRow("a row cut off inside a multi-byte character")
        << 3 << u"1 \U0001F600"_s << "inside a character" << 2 << "line 4 " + dropped + "the rows before it are back.";
    QTest::newRow("a row cut off behind a CR LF of its own")
        << 3 << u"1\r\n2"_s << "behind a line break in a box" << 2
        << "line 4 " + dropped + "the rows before it are back.";
    // Its note's line breaks, inside its quotes, begin no line of the table.
    QTest::newRow("a row cut off inside a note of three lines")
        << 3 << QString() << "inside a note" << 2 << "line 4 " + dropped + "the rows before it are back.";
    QTest::newRow("the only row cut off")
        << 1 << QString() << "5 bytes" << 0 << "line 2 " + dropped + "the table starts empty.";
    // The header is never appended: a file cut short inside it is damaged.
    QTest::newRow("a header cut off") << 1 << QString() << "inside the header" << -1 << header;
    QTest::newRow("a file of one line without its LF") << 1 << QString() << "the header's LF" << -1 << header;
    QTest::newRow("a damaged row before a cut-off one")
        << 3 << QString() << "damage and 5 bytes" << -1
        << u"line 3 is cut short or damaged; the table starts empty. It was kept as "_s;
}

// A kept file that ends inside its last row, as the program's end or a
// power cut leaves an append: the rows before come back, the row is dropped
// and said so once, and the file is mended so that the next row is kept
// whole, the file as it was kept beside first. Anything else damaged still
// goes aside.
void TestKeptTableDamage::cutOffKeptRow()
{
    QFETCH(int, rows);
    QFETCH(QString, lastThread);
    QFETCH(QString, cut);
    QFETCH(int, back);
    QFETCH(QString, told);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QCOMPARE(restart(home.path()), QStringList());
    addRows(rows - 1);
    // The file as it was before the last row went in: the lines are written
    // behind the clicks, and all of them by the time the window is gone.
    QCOMPARE(restart(home.path()), QStringList());
    QFile file(kept);
    QByteArray beforeLast;
    if (file.open(QIODevice::ReadOnly)) {
        beforeLast = file.readAll();
        file.close();
    }
    if (!lastThread.isEmpty())
        box("textThreadLength")->setText(lastThread);
    click("ComputeBarrelWeight");
    const QStringList shown = listRows(window());
    QCOMPARE(shown.size(), rows);
    m_form.reset();

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QByteArray headerLine = whole.left(whole.indexOf("\r\n") + 2);
    QByteArray text = whole;
    if (cut == "5 bytes") {
        text.chop(5);
    } else if (cut == "its LF") {
        text.chop(1);
    } else if (cut == "inside a character") {
        QVERIFY(text.contains("\xF0\x9F\x98\x80"));
        text.truncate(text.lastIndexOf("\xF0\x9F\x98\x80") + 2);
    } else if (cut == "behind a line break in a box") {
        // The file then ends in CR LF, inside the row's quotes.
        text.truncate(text.lastIndexOf("\r\n", text.size() - 3) + 2);
        QVERIFY(text.endsWith("\r\n") && text.size() > beforeLast.size());
    } else if (cut == "inside a note") {
        QVERIFY(text.endsWith(",\r\n"));
        text.chop(2);
        text += "\"checked\r\nby\r\nhand";
    } else if (cut == "inside the header") {
        text.truncate(20);
    } else if (cut == "the header's LF") {
        text = headerLine.chopped(1);
    } else if (cut == "damage and 5 bytes") {
        text.chop(5);
        // A quote inside the first field of line 3.
        text.insert(text.indexOf("\r\n", headerLine.size()) + 3, "\"");
    }
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    file.close();

    const QString name = QDir::toNativeSeparators(kept);
    if (back < 0) {
        QCOMPARE(restart(home.path()), QStringList{u"The table of the last run could not be read from \""_s + name
                                                   + "\": " + told + "\"" + name + ".unreadable\"."});
        QCOMPARE(m_form->BarrelList->GetCount(), 0);
        QVERIFY(!QFile::exists(kept));
        QFile aside(kept + ".unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), text);
        return;
    }
    QCOMPARE(restart(home.path()),
             QStringList{u"The last row of the table of the last run could not be read from \""_s + name + "\": " + told
                         + " The file as it was is kept as \"" + name + ".unreadable\"."});
    QCOMPARE(listRows(window()), shown.mid(0, back));
    // Mended: the file as it was before the row that was cut off, and the
    // file as it was, cut-off row and all, kept beside.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), beforeLast.isEmpty() ? headerLine : beforeLast);
    file.close();
    QCOMPARE(fileText(kept + ".unreadable"), text);
    // The next row is kept whole, and the next start tells nothing.
    click("ComputeBarrelWeight");
    const QStringList after = listRows(window());
    QCOMPARE(after.size(), back + 1);
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), after);
}

void TestKeptTableDamage::damageBeforeLastRowSetsFileAside_data()
{
    QTest::addColumn<int>("line");      // the line of the file changed; the header is line 1
    QTest::addColumn<QString>("where"); // what is put there
    QTest::newRow("a stray quote in the empty note of line 5 of 11") << 5 << "note";
    QTest::newRow("a quote opened in the first field of line 5 of 11") << 5 << "first field";
    QTest::newRow("a stray quote in the note of the line before the last") << 10 << "note";
}

// A quote out of place before the last row reads the lines behind it into
// one field, which the file then ends inside of, as an append cut off
// leaves it; but whole lines of the table follow, so it is damage: the file
// goes aside whole, every row's text in it, the message names the line, and
// nothing is written in its place.
void TestKeptTableDamage::damageBeforeLastRowSetsFileAside()
{
    QFETCH(int, line);
    QFETCH(QString, where);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QCOMPARE(restart(home.path()), QStringList());
    addRows(10);
    const QStringList shown = listRows(window());
    m_form.reset();
    const QByteArray whole = fileText(kept);
    QCOMPARE(whole.count("\r\n"), 11);
    qsizetype start = 0;
    for (int i = 1; i < line; ++i)
        start = whole.indexOf("\r\n", start) + 2;
    const QByteArray put = where == "note" ? "\"checked by hand" : "\"";
    const qsizetype at = where == "note" ? whole.indexOf("\r\n", start) : start;
    QByteArray text = whole;
    text.insert(at, put);
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    file.close();

    const QString name = QDir::toNativeSeparators(kept);
    QCOMPARE(restart(home.path()),
             QStringList{u"The table of the last run could not be read from \""_s + name + "\": line "
                         + QString::number(line) + " is cut short or damaged; the table starts empty. It was kept as \""
                         + name + ".unreadable\"."});
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    m_form.reset();
    QCOMPARE(entries(home.filePath("barrel-weight-calculator")), QStringList{"table.unreadable"});
    QCOMPARE(fileText(kept + ".unreadable"), text);
    // The quote taken out again, every row comes back.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(whole), whole.size());
    file.close();
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), shown);
}

void TestKeptTableDamage::keptFileNotReadIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind"); // as makeNoTable makes it
    QTest::addColumn<QString>("reason");
    QTest::newRow("a fifo in place of the kept file") << "fifo" << "it is not a regular file (a fifo)";
    QTest::newRow("a link to /dev/zero in its place") << "zero" << "it is not a regular file (a device)";
    QTest::newRow("a kept file a byte over 1 GB") << "over the limit" << "it is larger than 1 GB";
}

// A kept file that is not read for what it is, not for what it holds: at
// every start one message says why, the table starts empty and the window
// answers on, and the file stays as it was, neither set aside nor written.
void TestKeptTableDamage::keptFileNotReadIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath("barrel-weight-calculator");
    QVERIFY(QDir().mkpath(folder));
    const QString kept = folder + "/table";
    QString why;
    if (!makeNoTable(kind, kept, why))
        QSKIP(qPrintable(why));
    const QFileInfo made(kept);
    const QString name = QDir::toNativeSeparators(kept);
    for (int start = 0; start < 2; ++start) {
        QCOMPARE(restart(home.path()),
                 QStringList{u"The table of the last run could not be read from \""_s + name + "\": " + reason
                             + "; the table starts empty. It was left where it is, and this run keeps no table."});
        QCOMPARE(m_form->BarrelList->GetCount(), 0);
        QVERIFY(!m_form->KeepsTable());
        // A call posted to the loop runs, and a click computes.
        QVERIFY(loopTurns(window()));
        click("ComputeBarrelWeight");
        QCOMPARE(listRows(window()).size(), 1);
    }
    m_form.reset();
    QCOMPARE(entries(folder), QStringList{"table"});
    const QFileInfo after(kept);
    QCOMPARE(after.isSymLink(), made.isSymLink());
    QCOMPARE(after.isFile(), made.isFile());
    QCOMPARE(after.size(), made.size());
    QCOMPARE(after.lastModified(), made.lastModified());
}

void TestKeptTableDamage::earlierKeptFileSurvivesFailedRewrite_data()
{
    QTest::addColumn<QString>("units"); // of the test data: "in" or "mm"
    QTest::newRow("kept in inches by the version before") << "in";
    QTest::newRow("kept in millimetres by the version before") << "mm";
}

// The kept file of an earlier version is written again in this version's
// columns with the first row added, whole or not at all: a disk that takes
// no more (here: no file of the process may grow past the old file's size)
// stops the keeping with its message, and the old file stays as it was,
// nothing beside it; the next start reads its rows back.
void TestKeptTableDamage::earlierKeptFileSurvivesFailedRewrite()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, units);
    const TableDataHome home(units);
    QVERIFY(home.ready);
    const QString folder = home.folder();
    const QString kept = home.kept();
    const QByteArray written = tableData("kept-" + units);
    QVERIFY(putFile(kept, written));
    QCOMPARE(restart(home.home.path()), QStringList());
    QCOMPARE(listRows(window()), tableDataRows(units));
    MessageReader messages;
    QVERIFY(computeWithFilesCappedAt(written.size()));
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts()[0].startsWith(u"The table can no longer be kept in \""_s + QDir::toNativeSeparators(kept)),
             qPrintable(messages.texts()[0]));
    QCOMPARE(m_form->BarrelList->GetCount(), tableDataRows(units).size() + 1);
    QCOMPARE(fileText(kept), written);
    QCOMPARE(entries(folder), QStringList{"table"});
    QCOMPARE(restart(home.home.path()), QStringList());
    QCOMPARE(listRows(window()), tableDataRows(units));
    QCOMPARE(QByteArray::fromStdString(m_form->TableText(true)), tableData("saved-" + units + ".csv"));
#else
    QSKIP("The largest file a process may write is a limit of Unix systems.");
#endif
}

void TestKeptTableDamage::keptHeaderNotReadSetsFileAside_data()
{
    QTest::addColumn<QString>("change"); // what is done to this version's kept file
    QTest::addColumn<QString>("told");   // what the message says behind the file's name
    QTest::newRow("a newer version's table format")
        << "format 4" << "a newer version of the program wrote it (table format 4)";
    QTest::newRow("a column every version has taken out")
        << "no Deflection" << "its header has no column \"Deflection (in)\"";
}

// A kept file whose header this version cannot read its rows by, one of a
// newer table format or one without a column every version wrote: one
// message names the file and the reason, the table starts empty, and the
// file goes aside whole, nothing written in its place.
void TestKeptTableDamage::keptHeaderNotReadSetsFileAside()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QCOMPARE(restart(home.path()), QStringList());
    addRows(3);
    m_form.reset();
    const std::string whole = fileText(kept).toStdString();
    const QByteArray text = change == "format 4" ? eachLine(whole, [](std::vector<std::string> &fields, int line) {
        if (line == 0)
            fields.back() = "Table Format 4";
        return true;
    }) : withoutColumns(whole, {"Deflection (in)"});
    QVERIFY(text.size() > 0 && text != QByteArray::fromStdString(whole));
    QVERIFY(putFile(kept, text));
    const QString name = QDir::toNativeSeparators(kept);
    QCOMPARE(restart(home.path()), QStringList{u"The table of the last run could not be read from \""_s + name + "\": "
                                               + told + "; the table starts empty. It was kept as \"" + name
                                               + ".unreadable\"."});
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    m_form.reset();
    QCOMPARE(entries(home.filePath("barrel-weight-calculator")), QStringList{"table.unreadable"});
    QCOMPARE(fileText(kept + ".unreadable"), text);
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_LINUX
    enterOwnMountsWhenChild();
#endif
    QApplication app(argc, argv);
    TestKeptTableDamage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kept_table_damage.moc"
