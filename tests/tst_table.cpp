// The results table as a work record, as a user meets it: the list's context
// menu and its keys, Copy All Rows pasted as columns, Save Table As... read
// back as CSV, saves that fail or are cancelled, Undo Clear Table, the marks
// on boxes read only in part and on results no barrel can have, and Ctrl+P.
#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "ModalAnswers.h"
#include "WProgressDialog.h"
#include "WSaveFile.h"
#include "reading.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QScreen>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace Qt::StringLiterals;

using Table = QList<QStringList>;

// The header of Copy All Rows and of the CSV file.
const QStringList header = {
    "Barrel Length (in)",   "Bore Size (in)",       "Thread Length (in)", "Cylinder Length (in)",
    "Taper Length (in)",    "Thread Diameter (in)", "Cylinder Diameter (in)", "Muzzle Diameter (in)",
    "Number of Flutes",     "Flute Width (in)",     "Flute Depth (in)",   "Flute Length (in)",
    "Group",                "Flute on",             "Barrel Weight (lb)", "Flute Weight (lb)",
    "Deflection (in)",      "Material",             "Read As",            "Note"};

// The input boxes in the order of their labels, the header's order.
const char *const inputBoxes[] = {"textBarrelLength", "textBoreSize",   "textThreadLength", "textCylLength",
                                  "textTaperLength",  "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
                                  "textNumFlutes",    "textFluteWidth", "textFluteDepth",   "textFluteLength"};

// The contrast of two colours as accessibility guidelines measure it.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QByteArray fileText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class TestTable : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readNotes_data();
    void readNotes();
    void rowTextsFoundAgain_data();
    void rowTextsFoundAgain();
    void menuShowsItsKeys();
    void copyAllRowsGivesColumns();
    void savedCsvReadsBack();
    void formulaLookingTextsStayText();
    void pastedControlsSavedAsPictures();
    void saveCancelledHalfWay();
    void saveIntoSpecialFile();
    void saveFailsInPrivateMounts();
    void saveFailsInMounts();
    void undoClearTable();
    void textBoxKeepsItsOwnUndo();
    void staleGroupIsNotNamed();
    void readAsNamesTheValueUsed();
    void openTableRoundTrips();
    void openTableRefuses_data();
    void openTableRefuses();
    void tableSurvivesRestart();
    void firstRowKeptWithinTheClick();
    void keptLineThatFailsStopsKeeping();
    void unreadableKeptTableIsKeptAside();
    void cutOffKeptRow_data();
    void cutOffKeptRow();
    void keepingTurnedOff();
    void notesAndDeletedRowsSurviveRestart_data();
    void notesAndDeletedRowsSurviveRestart();
    void keptTableSurvivesSwitchOfUnits();
    void openTableInOtherUnits_data();
    void openTableInOtherUnits();
    void marksOnBoxes_data();
    void marksOnBoxes();
    void marksOnResults_data();
    void marksOnResults();
    void markReadableInDarkBox();
    void marksScreenshots_data();
    void marksScreenshots();
    void menuScreenshot();
    void ctrlPPrints();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    QAbstractItemView *list() { return resultsList(window()); }
    // The three rows of the table, one per kind of computation.
    void threeRows();
    // The inputs and results of each row, as the window showed them when
    // the row was added.
    Table m_expected;
    // `readAs`: the Read As column the row should have.
    void expectRow(const QString &group, bool fluted, const QString &readAs);
    void pressCommand(int command);
    // Saves the table under `path` through the menu; the message shown, if any.
    QString saveAs(const QString &path, std::function<bool(QWidget *)> more = {}, bool keys = false);
    void addRows(int rows);
    // Copy All Rows, as pasted: the header and one line per row.
    QStringList copiedRows();
    // Opens `path` through Open Table... and its keys; the message shown, if any.
    QString openTable(const QString &path);
    // A new form on the data folder `home`, as the program starts, with the
    // table it kept restored; the messages its start showed.
    QStringList restart(const QString &home);
    // Opens the Results Table by its keys; its view, or null.
    QTableView *openResultsTable();
    // Barrel > Units > Millimetres and kilograms, or Inches and pounds.
    void chooseUnits(bool metric);

    std::unique_ptr<CalcForm> m_form;
};

void TestTable::initTestCase()
{
    // The tests drive the toolkit's own dialog, never a desktop's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestTable::init()
{
    m_expected.clear();
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

void TestTable::cleanup()
{
    WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs);
    m_form.reset();
}

void TestTable::expectRow(const QString &group, bool fluted, const QString &readAs)
{
    QStringList fields;
    for (const char *name : inputBoxes)
        fields << box(name)->text();
    const QString flute = box("FluteWeightText")->text().trimmed().remove(" lbs."_L1);
    fields << group << (fluted ? "yes" : "no") << box("BarrelWeightText")->text().trimmed().remove(" lbs."_L1)
           << (fluted ? flute : "0.00") << box("stiffnessText")->text().trimmed().remove(" in"_L1)
           // The shop's steel, as nothing else was chosen; no note.
           << "Steel" << readAs << QString();
    m_expected << fields;
}

void TestTable::threeRows()
{
    // A plain row of the template's texts with a comma typed into one box,
    QTest::keyClick(box("textFluteDepth"), Qt::Key_Comma);
    click("ComputeBarrelWeight");
    expectRow({}, false, "Flute Depth: .125, read as .125");
    // a barrel group,
    click("varmitTaperOption");
    expectRow("1.200 INCH DIAMETER HEAVY VARMINT TAPER", false, "Flute Depth: .125, read as .125");
    // and a fluted row with a tab and a line break pasted into a box.
    box("textThreadLength")->setText(u"1.0\tx\r\ny"_s);
    click("FlutingOnCheckBox");
    expectRow("1.200 INCH DIAMETER HEAVY VARMINT TAPER", true,
              u"Thread Length: 1.0\tx\r\ny read as 1.0; Flute Depth: .125, read as .125"_s);
    QCOMPARE(m_form->BarrelList->GetCount(), 3);
}

void TestTable::pressCommand(int command)
{
    auto *action = list()->findChild<QAction *>(QStringLiteral("command-%1").arg(command));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
}

QString TestTable::saveAs(const QString &path, std::function<bool(QWidget *)> more, bool keys)
{
    QString message;
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (!named && chooseFile(modal, path))
            return named = true;
        if (more && more(modal))
            return true;
        return acknowledge(modal, message);
    });
    if (keys) {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        pressCommand(CalcForm::saveTableAs);
    }
    if (!answers.fault().isEmpty())
        qWarning("%s", qPrintable(answers.fault()));
    if (!named)
        qWarning("no file dialog came up");
    return message;
}

void TestTable::addRows(int rows)
{
    // Every row differs: the bore box holds the row's number.
    WEventData record;
    for (int i = 0; i < rows; ++i) {
        m_form->textBoreSize->SetText(WString::Format("%.0f", i));
        m_form->ComputeBarrelWeight_Click(m_form->ComputeBarrelWeight, &record);
    }
}

QStringList TestTable::copiedRows()
{
    QApplication::clipboard()->clear();
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        qWarning("the window is not active");
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    return QApplication::clipboard()->text().split('\n');
}

QString TestTable::openTable(const QString &path)
{
    QString message;
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (!named && chooseFile(modal, path))
            return named = true;
        return acknowledge(modal, message);
    });
    // The keys reach the window once it is active again after a dialog.
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        qWarning("the window is not active");
    QWidget *button = control("ComputeBarrelWeight");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_O, Qt::ControlModifier);
    if (!answers.fault().isEmpty())
        qWarning("%s", qPrintable(answers.fault()));
    if (!named)
        qWarning("no file dialog came up");
    return message;
}

QStringList TestTable::restart(const QString &home)
{
    m_form.reset();
    qputenv("XDG_DATA_HOME", home.toUtf8());
    MessageReader messages;
    m_form = std::make_unique<CalcForm>();
    // As the program starts: the keeping asked for before the window shows.
    if (!m_form->Create(nullptr))
        return {"<no window>"};
    m_form->StartKeepingTable();
    if (!showInFront(*m_form))
        return {"<no window>"};
    // The kept rows come back after the first paint, a message with them.
    if (!QTest::qWaitFor([this] { return m_form->KeptTableRestored(); }, 10000))
        return {"<not restored>"};
    return messages.texts();
}

void TestTable::readNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note");
    QTest::newRow("a number") << "27.0" << "";
    QTest::newRow("blanks around it") << "  .308\t " << "";
    QTest::newRow("an exponent") << "1e1" << "";
    QTest::newRow("a comma")
        << "1,5"
        << R"(read as 1: the decimal point is ".", not ","; the text after "1" is not part of the number)";
    QTest::newRow("a unit after it") << "5.0in"
                                     << R"(read as 5.0: the text after "5.0" is not part of the number)";
    QTest::newRow("an e without digits") << "1e+"
                                         << R"(read as 1: the text after "1" is not part of the number)";
    QTest::newRow("empty") << "" << "read as 0: the box is empty";
    QTest::newRow("only blanks") << "   " << "read as 0: the box is empty";
    QTest::newRow("right-to-left override")
        << u"\u202E123"_s << "read as 0: the box starts with U+202E, which is not part of a number";
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s
                                         << u"read as 0: \"\u0661\" is not one of the digits 0 to 9"_s;
    QTest::newRow("full-width digit after one")
        << u"1\uFF12"_s
        << u"read as 1: \"\uFF12\" is not one of the digits 0 to 9; the text after \"1\" is not part of the number"_s;
    QTest::newRow("letters") << "abc"
                             << R"(read as 0: the box starts with "a", which is not part of a number)";
    QTest::newRow("a sign alone") << "-" << R"(read as 0: the box starts with "-", which is not part of a number)";
}

void TestTable::readNotes()
{
    QFETCH(QString, text);
    QFETCH(QString, note);
    QCOMPARE(QString::fromStdString(calc::readNote(text.toStdString())), note);
    // A number read whole is a number, for the CSV file's formula rule too.
    QCOMPARE(calc::isNumberText(text.toStdString()), note.isEmpty());
}

void TestTable::rowTextsFoundAgain_data()
{
    QTest::addColumn<bool>("fluted");
    QTest::addColumn<double>("weight");
    QTest::addColumn<QString>("text");
    for (const bool fluted : {false, true}) {
        const char *kind = fluted ? "fluted" : "plain";
        QTest::addRow("%s, template texts", kind) << fluted << 5.18 << "";
        QTest::addRow("%s, empty texts", kind) << fluted << -7.43 << "<empty>";
        QTest::addRow("%s, wide weight and long texts", kind) << fluted << 123456.0 << "  31.25 in  ";
    }
}

// Every box text of a row is found again from the row and its starts alone.
void TestTable::rowTextsFoundAgain()
{
    QFETCH(bool, fluted);
    QFETCH(double, weight);
    QFETCH(QString, text);
    calc::RowTexts texts{"27.0", "1.0", "5.0", "19.0", "6", "1.00", "1.20", ".825", "18.0", ".219", ".125", "0.001924"};
    WString *const all[] = {&texts.barrelLength, &texts.threadLength, &texts.cylLength,   &texts.taperLength,
                            &texts.numFlutes,    &texts.threadDiameter, &texts.cylDiameter, &texts.muzDiameter,
                            &texts.fluteLength,  &texts.fluteWidth,   &texts.fluteDepth,  &texts.deflection};
    if (!text.isEmpty())
        for (WString *t : all)
            *t = text == "<empty>" ? WString() : WString(text.toStdString() + t->str());
    const WString row = calc::resultRow(weight, fluted, texts);
    const calc::RowStarts starts = calc::rowStarts(row.str(), fluted, texts);
    for (std::size_t slot = 0; slot < calc::rowSlots; ++slot) {
        const std::string expected = !fluted && slot == calc::slotNumFlutes ? std::string() : all[slot]->str();
        QCOMPARE(std::string(calc::rowText(row.str(), fluted, starts, calc::RowSlot(slot))), expected);
    }
}

// The context menu lists the four commands with their keys; choosing one
// from the menu runs it.
void TestTable::menuShowsItsKeys()
{
    click("ComputeBarrelWeight");
    QStringList shown;
    bool chosen = false;
    ModalAnswers answers([&](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu || !menu->isVisible() || chosen)
            return false;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                shown << action->text() + " | " + action->shortcut().toString(QKeySequence::PortableText) + " | "
                             + (action->isShortcutVisibleInContextMenu() ? "shown" : "hidden") + " | "
                             + (action->isEnabled() ? "on" : "off");
        for (QAction *action : menu->actions())
            if (action->text() == "Copy All Rows") {
                // By the keys: from Qt 6.8 on, a menu that has just opened
                // takes no click that lands without a move of the pointer.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
            }
        return true;
    });
    QApplication::clipboard()->clear();
    const QPoint at = list()->visualRect(list()->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list()->viewport(), &event);
    QVERIFY2(answers.fault().isEmpty(), qPrintable(answers.fault()));
    QCOMPARE(shown, QStringList({"Copy | Ctrl+C | shown | off", "Copy All Rows | Ctrl+Shift+C | shown | on",
                                 "Save Table As... | Ctrl+Shift+S | shown | on",
                                 "Undo Clear Table | Ctrl+Z | shown | off", "Open Table... | Ctrl+O | shown | on",
                                 "Results Table... | Ctrl+T | shown | on"}));
    QVERIFY(chosen);
    QCOMPARE(QApplication::clipboard()->text().split('\n').value(0), header.join('\t'));
}

// Copy All Rows (its keys, in the list) pastes as columns: the header, then
// each row's inputs and results, a pasted tab turned into a space.
void TestTable::copyAllRowsGivesColumns()
{
    threeRows();
    list()->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.takeFirst().split('\t'), header);
    Table expected = m_expected;
    expected[2][2] = "1.0 x  y";
    expected[2][18] = "Thread Length: 1.0 x  y read as 1.0; Flute Depth: .125, read as .125";
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines[i].split('\t'), expected[i]);
    // The fields are the rows' own: the row text holds each box text as typed.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_form->BarrelList->GetString(i).str().find(m_expected[i][inCylDiameter].toStdString())
                != std::string::npos);
}

// Save Table As... writes RFC 4180 CSV in UTF-8 that Python's csv module reads
// back as the same fields.
void TestTable::savedCsvReadsBack()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("no python3");
    threeRows();
    // Text the CSV must quote: a comma, a quote, a line break, non-ASCII.
    box("textFluteWidth")->setText(u"\"2\", \u00BD\nx"_s);
    click("ComputeBarrelWeight");
    expectRow("1.200 INCH DIAMETER HEAVY VARMINT TAPER", true,
              u"Thread Length: 1.0\tx\r\ny read as 1.0; Flute Width: \"2\", \u00BD\nx read as 0; "
              "Flute Depth: .125, read as .125"_s);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("table.csv");
    QCOMPARE(saveAs(path, {}, true), QString());
    QCOMPARE(entries(dir.path()), QStringList({"table.csv"}));

    QProcess reader;
    reader.start(python, {"-c", "import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                "    print(json.dumps(list(csv.reader(f, strict=True))))",
                          path});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    Table read;
    for (const QJsonValue &row : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        read << fields;
    }
    QCOMPARE(read.value(0), header);
    QCOMPARE(read.mid(1), m_expected);
    // Lines end with CR LF.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().endsWith("\r\n"));
}

void TestTable::formulaLookingTextsStayText()
{
    box("textCylDiameter")->setText("-1.20");
    box("textThreadLength")->setText("=1+1");
    box("textMuzDiameter")->setText("@SUM(A1)");
    box("textFluteDepth")->setText(" +x");
    box("textBoreSize")->setText("1.5");
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    QCOMPARE(saveAs(path), QString());
    // The suffix is added to a name typed without one.
    QFile file(path + ".csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(file.readAll()).split("\r\n").value(1).split(',');
    QCOMPARE(fields.value(inCylDiameter), "-1.20");
    QCOMPARE(fields.value(inThreadLength), "'=1+1");
    QCOMPARE(fields.value(inMuzDiameter), "'@SUM(A1)");
    QCOMPARE(fields.value(inFluteDepth), "' +x");
    // A negative weight is a number and stays one.
    QVERIFY2(fields.value(14).startsWith('-'), qPrintable(fields.value(14)));
}

// A pasted NUL, BEL or ESC goes into the CSV as the picture the list shows
// for it; tab, CR and LF stay as they are (quoted).
void TestTable::pastedControlsSavedAsPictures()
{
    box("textThreadLength")->setText(u"1.0\u0007\u001b\u0000x"_s);
    box("textFluteWidth")->setText(u"a\tb"_s);
    click("ComputeBarrelWeight");
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    QCOMPARE(saveAs(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char ch : saved)
        QVERIFY2(static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\r' || ch == '\n',
                 qPrintable(QString::number(static_cast<unsigned char>(ch))));
    const QStringList fields = QString::fromUtf8(saved).split("\r\n").value(1).split(',');
    QCOMPARE(fields.value(inThreadLength), u"1.0\u2407\u241b\u2400x"_s);
    QCOMPARE(fields.value(inFluteWidth), u"a\tb"_s);
    QCOMPARE(list()->model()->index(0, 0).data().toString().contains(u"1.0\u2407\u241b\u2400x"_s), true);
}

// Cancel in the progress of a long save: a message, and no file at all.
void TestTable::saveCancelledHalfWay()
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

// A special file chosen as the target, here a fifo of the test's own, is
// written into as it is: neither a finished nor a cancelled save renames
// over it or removes it, and a cancelled one writes nothing into it. The file is written as Save Table As writes it,
// without the dialog in front.
void TestTable::saveIntoSpecialFile()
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
void TestTable::saveFailsInPrivateMounts()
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
    QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TestTable::saveFailsInMounts()"), qPrintable(output));
}

void TestTable::saveFailsInMounts()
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

// Clear Table, then Ctrl+Z with a button focused: every row back, exactly,
// with its record, in front of the rows added since; the next clear ends it.
void TestTable::undoClearTable()
{
    addRows(28000);
    const QStringList before = listRows(window());
    m_form->BarrelList->GetWidget()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QApplication::clipboard()->text();

    click("clearTable");
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QWidget *button = window()->findChild<QWidget *>("buttonPrint");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listRows(window()), before);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // Once undone, a second Ctrl+Z changes nothing.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), 28000);

    // Rows added after a clear keep the undo: the cleared rows come back in
    // front of them, records and all.
    click("clearTable");
    type("textBoreSize", "7");
    click("ComputeBarrelWeight");
    click("hunterTaperOption");
    const QStringList added = listRows(window());
    QCOMPARE(added.size(), 2);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList addedCopied = QApplication::clipboard()->text().split('\n').mid(1);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listRows(window()), before + added);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied + addedCopied.join('\n'));
    QCOMPARE(list()->findChild<QAction *>("command-3")->isEnabled(), false);

    // Until the next clear: that one's undo brings back only its own rows.
    click("clearTable");
    click("ComputeBarrelWeight");
    click("clearTable");
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
}

// In a text box Ctrl+Z undoes the typing, and the cleared table stays clear.
void TestTable::textBoxKeepsItsOwnUndo()
{
    click("ComputeBarrelWeight");
    click("clearTable");
    QLineEdit *bore = box("textBoreSize");
    bore->setFocus();
    bore->end(false);
    QTest::keyClick(bore, Qt::Key_5);
    QCOMPARE(bore->text(), ".3085");
    QTest::keyClick(bore, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bore->text(), ".308");
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // The menu's Undo is still there for the table.
    pressCommand(CalcForm::undoClearTable);
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
}

// A row names the barrel group only while every box the group's click wrote
// holds the text that click left there.
void TestTable::staleGroupIsNotNamed()
{
    const QString group = "1.200 INCH DIAMETER HEAVY VARMINT TAPER";
    click("varmitTaperOption");
    const QString left = read("textCylDiameter");
    type("textCylDiameter", "1.3");
    click("ComputeBarrelWeight");
    // A box the click did not write keeps the group.
    type("textCylDiameter", left);
    type("textBoreSize", ".224");
    click("ComputeBarrelWeight");
    // Through the chains: the taper length follows a new barrel length.
    type("textBarrelLength", "26");
    click("ComputeBarrelWeight");
    const QStringList lines = copiedRows();
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[1].split('\t').value(12), group);
    QCOMPARE(lines[2].split('\t').value(12), QString());
    QCOMPARE(lines[3].split('\t').value(12), group);
    QCOMPARE(lines[4].split('\t').value(12), QString());
    // The CSV says the same.
    QCOMPARE(QString::fromStdString(m_form->TableText(true)).split("\r\n").value(2).split(',').value(12), QString());
}

void TestTable::readAsNamesTheValueUsed()
{
    type("textCylDiameter", "1,5");
    type("textFluteWidth", "");
    click("ComputeBarrelWeight");
    type("textCylDiameter", "1.5");
    type("textFluteWidth", ".219");
    click("ComputeBarrelWeight");
    const QStringList lines = copiedRows();
    QCOMPARE(lines.value(1).split('\t').value(18), "Cylinder Diameter: 1,5 read as 1; Flute Width: (empty) read as 0");
    QCOMPARE(lines.value(2).split('\t').value(18), QString());
    // The weight beside it is that of a 1.0 in cylinder: less than with 1.5.
    QVERIFY(lines.value(1).split('\t').value(14).toDouble() < lines.value(2).split('\t').value(14).toDouble());
}

// Rows saved with texts a CSV must quote or guard come back from Open Table
// exactly: the list's texts and every column.
void TestTable::openTableRoundTrips()
{
    const QStringList hostile = {
        u"'quoted"_s,       u"''two"_s,        u"=1+1"_s,           u"'=1+1"_s,      u"\"2\", x"_s,
        u"a\r\nb\nc"_s,    u"\t-5"_s,         u"1.250 \u05E7\u05E0\u05D4 \u05DB\u05D1\u05D3"_s,
        u"\U0001F600 9"_s, u" @x"_s,          u""_s,               u"  +1e3"_s,     u"\u202E123"_s,
        u"\x1b[31m1\x7f"_s,
    };
    for (int i = 0; i < hostile.size(); ++i) {
        box(inputBoxes[i % 12])->setText(hostile[i]);
        if (i == 4)
            click("hunterTaperOption");
        click(i % 3 == 0 ? "FlutingOnCheckBox" : "ComputeBarrelWeight");
    }
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    const std::string csv = m_form->TableText(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.csv");
    QCOMPARE(saveAs(path), QString());

    click("clearTable");
    click("ComputeBarrelWeight");
    const QStringList first = listRows(window());
    const std::string before = m_form->TableText(true);
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), first + rows);
    QStringList again = copiedRows();
    QCOMPARE(again.mid(2), copied.mid(1));
    // Saved again, the file is the same, byte for byte, behind the first row.
    QCOMPARE(m_form->TableText(true), before + csv.substr(csv.find("\r\n") + 2));
}

void TestTable::openTableRefuses_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("line");
    // How the saved file is changed: "header" changes a column's name,
    // "weight" one row's barrel weight, "cut" ends the file inside a row,
    // "binary" is no CSV at all.
    QTest::newRow("a changed header") << QByteArray("header") << "line 1 ";
    QTest::newRow("a weight that does not follow") << QByteArray("weight") << "line 3 ";
    QTest::newRow("cut short") << QByteArray("cut") << "line 6 ";
    QTest::newRow("not a table") << QByteArray("binary") << "line 1 ";
}

// Any other file: one message naming the line, and not one row added.
void TestTable::openTableRefuses()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, line);
    click("ComputeBarrelWeight");
    // Row 2 spans three lines of the file: its thread length and its Read As.
    box("textThreadLength")->setText("1\n2");
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    QByteArray text = QByteArray::fromStdString(m_form->TableText(true));
    if (change == "header")
        text.replace("Bore Size (in)", "Bore (in)");
    else if (change == "weight")
        text.replace(text.indexOf(",no,", text.indexOf("2\""_ba)) + 4, 4, "9.99");
    else if (change == "cut")
        text.chop(3);
    else
        text = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTemporaryDir dir;
    const QString path = dir.filePath("changed.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const QString message = openTable(path);
    QVERIFY2(message.startsWith(u"The table was not opened from \""_s + QDir::toNativeSeparators(path) + "\": "
                                + line),
             qPrintable(message));
    // Rows read before the bad line are taken back, records and all.
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(copiedRows(), copied);
    click("ComputeBarrelWeight");
    QCOMPARE(copiedRows().mid(0, 4), copied.mid(0, 4));
}

// Rows, records and a clear's undo kept across a restart of the window.
void TestTable::tableSurvivesRestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // A start on a fresh home writes nothing.
    QCOMPARE(entries(home.path()), QStringList());
    threeRows();
    click("clearTable");
    box("textCylDiameter")->setText("1,5");
    click("ComputeBarrelWeight");
    QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
    const QStringList rows = listRows(window());
    const QStringList copied = copiedRows();
    QCOMPARE(rows.size(), 4);

    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(copiedRows(), copied);
    // The kept file is the CSV Save Table As... writes.
    QFile kept(home.filePath("barrel-weight-calculator/table"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray::fromStdString(m_form->TableText(true)));
    kept.close();
    // A clear is kept too.
    click("clearTable");
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

// The first row of a run that found no kept file begins the file within its
// click, which turns no event loop: no draft flushed to the disk and renamed
// meanwhile, as replacing a file takes. The file is the table's CSV all the
// same, and the next row is appended to it.
void TestTable::firstRowKeptWithinTheClick()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QVERIFY(!QFile::exists(kept));
    QWidget *button = control("ComputeBarrelWeight");
    QVERIFY(button);
    for (int row = 1; row <= 2; ++row) {
        bool turned = false;
        // A timer of this turn's own: gone with it, so that it never writes
        // to a flag of a turn that has ended.
        QTimer loopTurned;
        loopTurned.setSingleShot(true);
        QObject::connect(&loopTurned, &QTimer::timeout, [&turned] { turned = true; });
        loopTurned.start(0);
        // Sent as the toolkit delivers a click, nothing else in between.
        const QPointF at = clickPoint(button);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
        QCOMPARE(m_form->BarrelList->GetCount(), row);
        QVERIFY(!turned);
        QCOMPARE(entries(QFileInfo(kept).path()), QStringList({"table"}));
        // Written behind the click, a moment later.
        QTRY_COMPARE(fileText(kept), QByteArray::fromStdString(m_form->TableText(true)));
    }
    const QStringList rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

// A line the disk will not take (here: past the largest file the process may
// write) stops the keeping, told in one message naming the file, a moment
// after the click that added the row; the table stays in the window and the
// file keeps the lines written before.
void TestTable::keptLineThatFailsStopsKeeping()
{
#ifdef Q_OS_UNIX
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    const QString kept = home.filePath("barrel-weight-calculator/table");
    click("ComputeBarrelWeight");
    QTRY_COMPARE(fileText(kept), QByteArray::fromStdString(m_form->TableText(true)));
    const QByteArray before = fileText(kept);
    MessageReader messages;
    // From here no file of the process may grow, and growing one is an
    // error, not the end of the process.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limitBefore{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limitBefore), 0);
    rlimit capped = limitBefore;
    capped.rlim_cur = static_cast<rlim_t>(before.size());
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &capped), 0);
    click("ComputeBarrelWeight");
    const bool stopped = QTest::qWaitFor([this] { return !m_form->KeepsTable(); }, 10000);
    ::setrlimit(RLIMIT_FSIZE, &limitBefore);
    std::signal(SIGXFSZ, signalBefore);
    QVERIFY(stopped);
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

// A kept file that cannot be read: one message naming it, an empty table,
// and the file kept beside under another name, never overwritten.
void TestTable::unreadableKeptTableIsKeptAside()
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

    // A newer version's file, with a column this one does not know.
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

void TestTable::cutOffKeptRow_data()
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
// whole. Anything else damaged still goes aside.
void TestTable::cutOffKeptRow()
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
             QStringList{u"The last row of the table of the last run could not be read from \""_s + name + "\": " + told});
    QCOMPARE(listRows(window()), shown.mid(0, back));
    // Mended: the file as it was before the row that was cut off, and
    // nothing set aside.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), beforeLast.isEmpty() ? headerLine : beforeLast);
    file.close();
    QVERIFY(!QFile::exists(kept + ".unreadable"));
    // The next row is kept whole, and the next start tells nothing.
    click("ComputeBarrelWeight");
    const QStringList after = listRows(window());
    QCOMPARE(after.size(), back + 1);
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), after);
}

void TestTable::keepingTurnedOff()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(false);
    click("ComputeBarrelWeight");
    QVERIFY(!QFile::exists(home.filePath("barrel-weight-calculator/table")));
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // On again: the whole table is written.
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(false);
    click("ComputeBarrelWeight");
    m_form->SetKeepTable(true);
    const QStringList rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

QTableView *TestTable::openResultsTable()
{
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        return nullptr;
    QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == "ResultsTable"_L1 && top->isVisible() && QTest::qWaitForWindowExposed(top))
            return top->findChild<QTableView *>();
    return nullptr;
}

void TestTable::notesAndDeletedRowsSurviveRestart_data()
{
    QTest::addColumn<int>("noted");          // the window's row given the note, before the delete
    QTest::addColumn<QList<int>>("deleted"); // the window's rows deleted
    QTest::addColumn<bool>("undone");        // the delete undone (Ctrl+Z in the window)
    QTest::addColumn<int>("notedAfter");     // the window's row given a note after the delete; -1 none
    QTest::newRow("rows above a note deleted") << 3 << QList<int>{0, 2} << false << -1;
    QTest::newRow("a note after a delete") << -1 << QList<int>{1, 3} << false << 2;
    QTest::newRow("the noted row deleted") << 1 << QList<int>{1} << false << -1;
    QTest::newRow("a delete undone, then a note") << 2 << QList<int>{0, 2, 4} << true << 4;
}

// A note typed into the Results Table and a Delete Rows there rewrite the
// kept table: a restart shows the rows and the notes as they were left,
// and the file takes the next row behind them.
void TestTable::notesAndDeletedRowsSurviveRestart()
{
    QFETCH(int, noted);
    QFETCH(QList<int>, deleted);
    QFETCH(bool, undone);
    QFETCH(int, notedAfter);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    for (const char *length : {"20", "21", "22", "23", "24"}) {
        box("textBarrelLength")->setText(length);
        click("ComputeBarrelWeight");
    }
    QStringList rows = listRows(window());
    QStringList notes(rows.size());
    QTableView *view = openResultsTable();
    QVERIFY(view);
    const int noteColumn = [&] {
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == "Note"_L1)
                return c;
        return -1;
    }();
    QVERIFY(noteColumn >= 0);
    // Typed as a user types it: F2 on the cell, the text, Return. A comma
    // and quotes make the CSV quote it.
    const auto typeNote = [&](int row, const QString &text) {
        view->setCurrentIndex(view->model()->index(row, noteColumn));
        QTest::keyClick(view, Qt::Key_F2);
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(view->model()->index(row, noteColumn).data().toString(), text);
        notes[row] = text;
    };
    if (noted >= 0)
        typeNote(noted, u"for \"Smith\", 2 pcs"_s);
    view->clearSelection();
    for (const int row : deleted) {
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    QCOMPARE(view->selectionModel()->selectedRows().size(), deleted.size());
    QTest::keyClick(view, Qt::Key_Delete);
    if (undone) {
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    } else {
        for (auto at = deleted.crbegin(); at != deleted.crend(); ++at) {
            rows.removeAt(*at);
            notes.removeAt(*at);
        }
    }
    QCOMPARE(listRows(window()), rows);
    if (notedAfter >= 0)
        typeNote(notedAfter, u"re-cut, 0.5\" shorter"_s);
    const QByteArray csv = QByteArray::fromStdString(m_form->TableText(true));

    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
    QCOMPARE(QByteArray::fromStdString(m_form->TableText(true)), csv);
    view = openResultsTable();
    QVERIFY(view);
    QStringList shown;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        shown << view->model()->index(r, noteColumn).data().toString();
    QCOMPARE(shown, notes);
    // The rewritten file is appended to as before.
    click("ComputeBarrelWeight");
    rows = listRows(window());
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

void TestTable::chooseUnits(bool metric)
{
    const QString wanted = metric ? u"Millimetres and kilograms"_s : u"Inches and pounds"_s;
    for (QAction *action : window()->findChildren<QAction *>())
        if (action->text().remove('&') == wanted) {
            action->trigger();
            return;
        }
    QFAIL("Barrel > Units has no such item");
}

// The settings of one test, in a folder of its own: a choice of units is
// written there, never where the other tests read theirs.
struct OwnSettings {
    QTemporaryDir dir;
    QByteArray was = qgetenv("XDG_CONFIG_HOME");
    OwnSettings() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~OwnSettings() { qputenv("XDG_CONFIG_HOME", was); }
};

// The kept table is written again in the units chosen; its rows, their
// lengths rounded by the conversion, come back at the next start as they
// were before it, in either units and back again, however near a figure's
// rounding edge a row stood.
void TestTable::keptTableSurvivesSwitchOfUnits()
{
    const OwnSettings settings;
    QTemporaryDir home;
    QVERIFY(home.isValid() && settings.dir.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    click("hunterTaperOption");
    click("FlutingOnCheckBox");
    // Bores every 0.0013 in: some rows' weights lie near the edge of their
    // last digit.
    for (int i = 0; i < 200; ++i) {
        box("textBoreSize")->setText(QString::number(0.2 + i * 0.0013, 'f', 4));
        click("ComputeBarrelWeight");
    }
    chooseUnits(true);
    // Rows computed in mm from a group's boxes: their numbers are the
    // group's inches, their texts those rounded to 0.01 mm.
    for (const char *group : {"varmitTaperOption", "straightTaperOption", "maxHeavyVarmitTaperOption", "nonstandardTaperOption"}) {
        click(group);
        click("FlutingOnCheckBox");
    }
    const int rows = m_form->BarrelList->GetCount();
    for (const bool metric : {true, false, true, false}) {
        chooseUnits(metric);
        const std::string table = m_form->TableText(true);
        QCOMPARE(restart(home.path()), QStringList());
        QCOMPARE(m_form->Metric(), metric);
        QCOMPARE(m_form->BarrelList->GetCount(), rows);
        QCOMPARE(m_form->TableText(true), table);
    }
    m_form.reset();
}

void TestTable::openTableInOtherUnits_data()
{
    QTest::addColumn<bool>("savedMetric");
    QTest::newRow("saved in millimetres, opened in inches") << true;
    QTest::newRow("saved in inches, opened in millimetres") << false;
}

// A table the program saved in one units opens in the other as it opens in
// its own and is then shown in the other: each row as it was saved and in
// its own units, as rows computed before a switch of units stand in the
// table, its list text as computed, every field given in the units in force. Back in its own units, the rows
// are the file's lines to the byte; kept, they come back at the next start.
void TestTable::openTableInOtherUnits()
{
    QFETCH(bool, savedMetric);
    const OwnSettings settings;
    QTemporaryDir home;
    QVERIFY(home.isValid() && settings.dir.isValid());
    QCOMPARE(restart(home.path()), QStringList());
    if (savedMetric)
        chooseUnits(true);
    click("ComputeBarrelWeight");
    click("varmitTaperOption");
    click("FlutingOnCheckBox");
    box("textBoreSize")->setText(savedMetric ? "7.625" : ".3");
    box("textFluteWidth")->setText(savedMetric ? "6" : ".24");
    click("ComputeBarrelWeight");
    const QString path = home.filePath("saved.csv");
    QCOMPARE(saveAs(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QVERIFY(saved.startsWith(savedMetric ? "Barrel Length (mm)," : "Barrel Length (in),"));
    const QStringList rows = listRows(window());
    // The file's rows as the program gives them in the other units once
    // opened in their own: the texts carry what the file holds.
    click("clearTable");
    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), rows);
    chooseUnits(!savedMetric);
    const std::string converted = m_form->TableText(true);
    const std::string convertedRows = converted.substr(converted.find("\r\n") + 2);
    click("clearTable");
    click("ComputeBarrelWeight");
    const QStringList before = listRows(window());
    const std::string table = m_form->TableText(true);

    QCOMPARE(openTable(path), QString());
    QCOMPARE(listRows(window()), before + rows);
    QCOMPARE(m_form->TableText(true), table + convertedRows);
    chooseUnits(savedMetric);
    const QByteArray own = QByteArray::fromStdString(m_form->TableText(true));
    QCOMPARE(own.mid(own.indexOf("\r\n", own.indexOf("\r\n") + 2) + 2), saved.mid(saved.indexOf("\r\n") + 2));
    // Kept in the units in force, and read back as they were.
    chooseUnits(!savedMetric);
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(m_form->TableText(true), table + convertedRows);
    m_form.reset();
}

void TestTable::marksOnBoxes_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a comma")
        << "textThreadLength"
        << "1,5"
        << R"(read as 1: the decimal point is ".", not ","; the text after "1" is not part of the number)";
    QTest::newRow("empty") << "textBoreSize" << "" << "read as 0: the box is empty";
    QTest::newRow("pasted U+202E") << "textCylLength" << u"\u202E123"_s
                                   << "read as 0: the box starts with U+202E, which is not part of a number";
    QTest::newRow("Arabic-Indic digit") << "textFluteWidth" << u"\u0663"_s
                                        << u"read as 0: \"\u0663\" is not one of the digits 0 to 9"_s;
}

// A box read only in part is framed and says how it was read; typing a
// number read whole takes the mark away at the next computation.
void TestTable::marksOnBoxes()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QLineEdit *edit = box(boxName.toLatin1());
    const QString original = edit->text();
    const QImage plain = edit->grab().toImage();
    edit->setText(text);
    click("ComputeBarrelWeight");
    QCOMPARE(QTextDocumentFragment::fromHtml(edit->toolTip()).toPlainText(), tip);
    const QImage marked = edit->grab().toImage();
    QVERIFY(marked != plain);
    // The frame: the top-left edge pixels are in the mark's colour, which
    // stands out from the box's background.
    const QColor frame = marked.pixelColor(marked.width() / 2, 1);
    const QColor back = edit->palette().color(QPalette::Base);
    QVERIFY2(contrast(frame, back) >= 3.0, qPrintable(frame.name() + " on " + back.name()));
    QVERIFY(box("textTaperLength")->toolTip().isEmpty());

    edit->setText(original);
    click("ComputeBarrelWeight");
    QVERIFY(edit->toolTip().isEmpty());
    QCOMPARE(edit->grab().toImage(), plain);
}

void TestTable::marksOnResults_data()
{
    QTest::addColumn<QString>("bore");
    QTest::addColumn<bool>("straight");
    QTest::addColumn<QString>("weightTip");
    QTest::addColumn<QString>("stiffnessTip");
    QTest::newRow("a bore wider than the cylinder")
        << "1.5" << false << "a negative weight: the bore and the flutes take away more steel than the barrel holds"
        << "a negative deflection: the bore is wider than the barrel";
    QTest::newRow("a bore as wide as a straight barrel")
        << "1.25" << true << "a negative weight: the bore and the flutes take away more steel than the barrel holds"
        << "an infinite deflection: the bore is as wide as the barrel, which leaves no wall";
    QTest::newRow("the template's bore") << ".308" << false << "" << "";
}

void TestTable::marksOnResults()
{
    QFETCH(QString, bore);
    QFETCH(bool, straight);
    QFETCH(QString, weightTip);
    QFETCH(QString, stiffnessTip);
    if (straight)
        click("straightTaperOption");
    box("textBoreSize")->setText(bore);
    click("ComputeBarrelWeight");
    const auto tip = [this](const char *name) {
        return QTextDocumentFragment::fromHtml(box(name)->toolTip()).toPlainText();
    };
    QCOMPARE(tip("BarrelWeightText"), weightTip);
    QCOMPARE(tip("stiffnessText"), stiffnessTip);
    QCOMPARE(QString::fromStdString(m_form->BarrelWeightText->GetMark().str()), weightTip);
}

// In a dark box the mark takes its light colour.
void TestTable::markReadableInDarkBox()
{
    QLineEdit *edit = box("textThreadLength");
    QPalette dark = edit->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    edit->setPalette(dark);
    edit->setText("1,5");
    click("ComputeBarrelWeight");
    const QImage marked = edit->grab().toImage();
    const QColor frame = marked.pixelColor(marked.width() / 2, 1);
    QVERIFY2(contrast(frame, dark.color(QPalette::Base)) >= 3.0, qPrintable(frame.name()));
}

void TestTable::marksScreenshots_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << "textThreadLength" << "1,5";
    QTest::newRow("empty") << "textBoreSize" << "";
    QTest::newRow("rlo") << "textCylLength" << u"\u202E123"_s;
    QTest::newRow("wide-bore") << "textBoreSize" << "1.5";
}

// With BWC_TABLE_SCREENSHOT=<prefix> (under tests/x11-session.sh, for a
// desktop look) the window with each mark is saved as <prefix>-<case>.png.
void TestTable::marksScreenshots()
{
    const QString prefix = qEnvironmentVariable("BWC_TABLE_SCREENSHOT");
    if (prefix.isEmpty())
        QSKIP("BWC_TABLE_SCREENSHOT not set");
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QLineEdit *edit = box(boxName.toLatin1());
    edit->setText(text);
    click("ComputeBarrelWeight");
    if (edit->toolTip().isEmpty())
        edit = box("BarrelWeightText");
    QVERIFY(!edit->toolTip().isEmpty());
    // The window as the screen shows it, with the box's tooltip up.
    QToolTip::showText(edit->mapToGlobal(QPoint(edit->width() / 2, edit->height())), edit->toolTip(), edit);
    QTest::qWait(300);
    QRect frame = window()->frameGeometry();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("QTipLabel"))
            frame |= top->geometry();
    const QPixmap shot = window()->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QToolTip::hideText();
    QVERIFY(shot.save(prefix + "-" + QTest::currentDataTag() + ".png"));
}

// With BWC_TABLE_SCREENSHOT=<prefix>, the list's context menu over two rows,
// one selected, is saved as <prefix>-menu.png.
void TestTable::menuScreenshot()
{
    const QString prefix = qEnvironmentVariable("BWC_TABLE_SCREENSHOT");
    if (prefix.isEmpty())
        QSKIP("BWC_TABLE_SCREENSHOT not set");
    click("ComputeBarrelWeight");
    click("FlutingOnCheckBox");
    list()->setCurrentIndex(list()->model()->index(1, 0));
    bool saved = false;
    ModalAnswers answers([&](QWidget *modal) {
        auto *menu = qobject_cast<QMenu *>(modal);
        if (!menu || !menu->isVisible())
            return false;
        QTest::qWait(200);
        const QRect area = window()->frameGeometry() | menu->geometry();
        saved = window()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(prefix + "-menu.png");
        menu->close();
        return true;
    });
    const QPoint at = list()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list()->viewport(), &event);
    QVERIFY(saved);
}

// Ctrl+P anywhere in the window opens the print dialog, as Print Page does.
void TestTable::ctrlPPrints()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows print dialog cannot be driven by a test");
#endif
    click("ComputeBarrelWeight");
    const FormSnapshot before = FormSnapshot::of(*m_form);
    PrintDialogAnswer driver(rejectDialog);
    QLineEdit *bore = box("textBoreSize");
    bore->setFocus();
    QTest::keyClick(bore, Qt::Key_P, Qt::ControlModifier);
    // A button's keys click it as the mouse does, a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(driver.answered() || !driver.fault().isEmpty(), 10000);
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(FormSnapshot::of(*m_form) == before);
}

} // namespace

QTEST_MAIN(TestTable)
#include "tst_table.moc"
