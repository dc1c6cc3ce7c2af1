// What the table's tests share: a form of the test's own, shown in front,
// driven through the results list's commands and keys, the table's CSV
// columns, a restart on a data folder of the test's own.
#pragma once

#include "CalcForm.h"
#include "FormDriver.h"
#include "ListRows.h"
#include "ModalAnswers.h"
#include "TableCsv.h"
#include "WProgressDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// Unnamed, as in each test file: the calc headers name a count of the
// boxes inputBoxes too.
namespace {

using Table = QList<QStringList>;

// The header of Copy All Rows and of the CSV file.
inline const QStringList header = {
    "Barrel Length (in)",   "Bore Size (in)",       "Thread Length (in)", "Cylinder Length (in)",
    "Taper Length (in)",    "Thread Diameter (in)", "Cylinder Diameter (in)", "Muzzle Diameter (in)",
    "Number of Flutes",     "Flute Width (in)",     "Flute Depth (in)",   "Flute Length (in)",
    "Group",                "Flute on",             "Barrel Weight (lb)", "Flute Weight (lb)",
    "Deflection (in)",      "Material",             "Read As",            "Note"};

// The input boxes in the order of their labels, the header's order.
inline const char *const inputBoxes[] = {"textBarrelLength", "textBoreSize",   "textThreadLength", "textCylLength",
                                         "textTaperLength",  "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
                                         "textNumFlutes",    "textFluteWidth", "textFluteDepth",   "textFluteLength"};

inline QByteArray fileText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CSV `csv` with each line's fields changed by `change` (the header is
// line 0); a line it gives false for is left out.
inline QByteArray eachLine(const std::string &csv,
                           const std::function<bool(std::vector<std::string> &fields, int line)> &change)
{
    std::string out;
    std::vector<std::string> fields;
    std::size_t at = 0, lines = 0;
    for (int line = 0; at < csv.size(); ++line) {
        if (tablecsv::readLine(csv, at, fields, lines) != tablecsv::Line::whole)
            return "<not a whole line>";
        if (change(fields, line))
            tablecsv::appendLine(out, fields, true);
    }
    return QByteArray::fromStdString(out);
}

// The CSV `csv` without the columns `names`, as a version before them wrote
// it (`drop`), or with their cells empty, as such a table is read back.
inline QByteArray withoutColumns(const std::string &csv, const QStringList &names, bool drop = true)
{
    std::vector<std::size_t> columns;
    return eachLine(csv, [&](std::vector<std::string> &fields, int line) {
        if (line == 0)
            for (std::size_t i = fields.size(); i-- > 0;)
                if (names.contains(QString::fromStdString(fields[i])))
                    columns.push_back(i);
        for (const std::size_t i : columns) {
            if (drop)
                fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
            else if (line > 0)
                fields[i].clear();
        }
        return true;
    });
}

// The kept file of a table whose CSV is `csv` (one without contour rows):
// its lines, each with the contours' column, empty on these rows, and a
// last column that names the table's format, empty on the rows.
inline const std::string contourColumn = "Contour";
inline const std::string formatColumn = "Table Format 3";
inline QByteArray keptText(const std::string &csv)
{
    return eachLine(csv, [](std::vector<std::string> &fields, int line) {
        fields.push_back(line == 0 ? contourColumn : std::string());
        fields.push_back(line == 0 ? formatColumn : std::string());
        return true;
    });
}

// A file of the test data written by the version before the kept file
// named its format (tests/data/table-1).
inline QByteArray tableData(const QString &name) { return fileText(QStringLiteral(BWC_TABLE_DATA "/") + name); }

// The settings of one test, in a folder of its own: a choice of units is
// written there, never where the other tests read theirs.
struct OwnSettings {
    QTemporaryDir dir;
    QByteArray was = qgetenv("XDG_CONFIG_HOME");
    OwnSettings() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~OwnSettings() { qputenv("XDG_CONFIG_HOME", was); }
};

// Writes `bytes` to `path`, its folders made; false when it could not.
inline bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

// The list's rows as the version before showed them for the test data's
// table in `units` ("in", "mm").
inline QStringList tableDataRows(const QString &units)
{
    QStringList rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(tableData("rows-" + units + ".json")).array())
        rows << row.toString();
    return rows;
}

// The settings of the test data's table in `units`, the units and a material
// of the user's own, put where `settings` points the program.
inline bool putTableDataSettings(const OwnSettings &settings, const QString &units)
{
    return putFile(settings.dir.filePath("quellmark/barrel-weight-calculator.ini"),
                   tableData("settings-" + units + ".ini"));
}

// A data folder and settings of a test's own, the settings those of the test
// data's table in `units`.
struct TableDataHome {
    explicit TableDataHome(const QString &units)
        : ready(home.isValid() && settings.dir.isValid() && putTableDataSettings(settings, units))
    {
    }
    QString folder() const { return home.filePath("barrel-weight-calculator"); }
    QString kept() const { return folder() + "/table"; }
    OwnSettings settings;
    QTemporaryDir home;
    const bool ready;
};

inline QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Makes at `path` a thing a user may choose, or find, in place of a table:
// "fifo" (nobody writes it), "zero" and "urandom" (a link to that endless
// device), "over the limit" (a file a byte over 1 GB), "junk" (a first line
// no table has and 900 MB behind it). The large files are sparse: made at
// once, and no disk taken. False with `why` where the system has no such
// thing.
inline bool makeNoTable(const QString &kind, const QString &path, QString &why)
{
    if (kind == "over the limit" || kind == "junk") {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || (kind == "junk" && file.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) != 16)
            || !file.resize(kind == "junk" ? 900LL << 20 : (1LL << 30) + 1)) {
            why = file.errorString();
            return false;
        }
        return true;
    }
#ifdef Q_OS_WIN
    why = "a fifo and /dev are things of Unix systems";
    return false;
#else
    if (kind == "fifo") {
        why = "mkfifo failed";
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    why = "no such device";
    return QFile::exists("/dev/" + kind) && QFile::link("/dev/" + kind, path);
#endif
}

// Whether a call posted to the event loop of `window` runs: the window
// answers.
inline bool loopTurns(QWidget *window)
{
    const auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, window, [ran] { *ran = true; });
    return QTest::qWaitFor([ran] { return *ran; });
}

// A test class takes it beside QObject and calls setUpAll() from its
// initTestCase(), setUp() from its init() and tearDown() from its cleanup().
class TableFixture : public FormFixture {
protected:
    CalcForm &drivenForm() const override { return *m_form; }
    QAbstractItemView *list() { return resultsList(window()); }

    void setUpAll();
    void setUp();
    void tearDown();
    // The three rows of the table, one per kind of computation.
    void threeRows();
    // `readAs`: the Read As column the row should have.
    void expectRow(const QString &group, bool fluted, const QString &readAs);
    void pressCommand(int command);
    // Saves the table under `path` through the menu; the message shown, if any.
    QString saveAs(const QString &path, std::function<bool(QWidget *)> more = {}, bool keys = false);
    void addRows(int rows);
    // Copy All Rows, as pasted: the header and one line per row.
    QStringList copiedRows();
    // A new form on the data folder `home`, as the program starts, with the
    // table it kept restored; the messages its start showed.
    QStringList restart(const QString &home);
    bool activeInFront();
    // Barrel > Units > Millimetres and kilograms, or Inches and pounds.
    void chooseUnits(bool metric);
    // Opens `path` through Open Table... and its keys; the message shown, if
    // any. Asked to append or replace, presses the button `choice` ("Append",
    // "Replace", "Cancel") and gives the question in `question`.
    QString openTable(const QString &path, const QString &choice = u"Append"_s, QString *question = nullptr);
    // Opens the Results Table by its keys; its view, or null.
    QTableView *openResultsTable();

    // The inputs and results of each row, as the window showed them when
    // the row was added.
    Table m_expected;
    std::unique_ptr<CalcForm> m_form;
};

// The form itself the active window: the toolkit counts it active while a
// window it owns (the Contour window, the Results Table) is, but its
// window shortcuts then go to that window.
inline bool TableFixture::activeInFront()
{
    window()->activateWindow();
    return QTest::qWaitFor([this] { return QApplication::activeWindow() == window(); });
}

inline void TableFixture::setUpAll()
{
    // The tests drive the toolkit's own dialog, never a desktop's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

inline void TableFixture::setUp()
{
    m_expected.clear();
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

inline void TableFixture::tearDown()
{
    WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs);
    m_form.reset();
}

inline void TableFixture::expectRow(const QString &group, bool fluted, const QString &readAs)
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

inline void TableFixture::threeRows()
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

inline void TableFixture::pressCommand(int command)
{
    auto *action = list()->findChild<QAction *>(QStringLiteral("command-%1").arg(command));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
}

inline QString TableFixture::saveAs(const QString &path, std::function<bool(QWidget *)> more, bool keys)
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

inline void TableFixture::addRows(int rows)
{
    // Every row differs: the bore box holds the row's number.
    WEventData record;
    for (int i = 0; i < rows; ++i) {
        m_form->textBoreSize->SetText(WString::Format("%.0f", i));
        m_form->ComputeBarrelWeight_Click(m_form->ComputeBarrelWeight, &record);
    }
}

inline QStringList TableFixture::copiedRows()
{
    QApplication::clipboard()->clear();
    window()->activateWindow();
    if (!activeInFront())
        qWarning("the window is not active");
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    return QApplication::clipboard()->text().split('\n');
}

inline QStringList TableFixture::restart(const QString &home)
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
    // The kept rows come back after the first paint, a message with them;
    // a long table in pieces, which under the sanitizers takes a while.
    if (!QTest::qWaitFor([this] { return m_form->KeptTableRestored(); }, 120000))
        return {"<not restored>"};
    return messages.texts();
}

inline QString TableFixture::openTable(const QString &path, const QString &choice, QString *question)
{
    QString message;
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (!named && chooseFile(modal, path))
            return named = true;
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible() && box->objectName() == "question") {
            if (question)
                *question = box->text();
            for (QAbstractButton *button : box->buttons())
                if (button->text() == choice) {
                    button->click();
                    return true;
                }
            return false;
        }
        return acknowledge(modal, message);
    });
    // The keys reach the window once it is active again after a dialog.
    window()->activateWindow();
    if (!activeInFront())
        qWarning("the window is not active");
    QWidget *button = control("ComputeBarrelWeight");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_O, Qt::ControlModifier);
    // A long file comes in with the window answering; its message with its
    // last row.
    if (!QTest::qWaitFor([this] { return !m_form->TableComingIn(); }, 60000))
        qWarning("the table did not come in");
    if (!answers.fault().isEmpty())
        qWarning("%s", qPrintable(answers.fault()));
    if (!named)
        qWarning("no file dialog came up");
    return message;
}

inline QTableView *TableFixture::openResultsTable()
{
    window()->activateWindow();
    if (!activeInFront())
        return nullptr;
    QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ResultsTable") && top->isVisible() && QTest::qWaitForWindowExposed(top))
            return top->findChild<QTableView *>();
    return nullptr;
}

inline void TableFixture::chooseUnits(bool metric)
{
    const QString wanted = metric ? u"Millimetres and kilograms"_s : u"Inches and pounds"_s;
    for (QAction *action : window()->findChildren<QAction *>())
        if (action->text().remove('&') == wanted) {
            action->trigger();
            return;
        }
    QFAIL("Barrel > Units has no such item");
}

} // namespace
