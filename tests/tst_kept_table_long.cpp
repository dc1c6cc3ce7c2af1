// A long table coming in, as a user meets it: the kept table of the last run
// and a file named to Open Table come in with the window answering. A box
// typed into shows its text before the last row is in; a Compute click puts
// its row behind every row of the file; Clear Table clears them all, those
// still to come included, and its undo brings them all back; Cancel takes
// back what came in; a file damaged far down shows none of its rows. The
// rows so far show along the list's bottom, for a screen reader too.
#include "TableFixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolButton>

namespace {

// Rows enough that the table is read on a worker and comes in in many
// pieces: a few megabytes.
constexpr int sourceRows = 400;
constexpr int repeats = 100;
constexpr int longRows = sourceRows * repeats;
// Past the rows a save writes at once, behind a progress dialog.
constexpr int saveRepeats = CalcForm::longSaveRows / sourceRows + 1;
constexpr int saveRows = sourceRows * saveRepeats;

class TestKeptTableLong : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void boxAnswersWhileTableComesIn();
    void computeGoesBehindEveryKeptRow();
    void clearTakesEveryRowAndUndoBringsThemBack();
    void cancelTakesBackOpenedRows();
    void damageFarDownShowsNoRow();
    void longSaveTakesTheRowsOfItsStart();
    void cancelledSaveLeavesTheEarlierFile();

private:
    // The CSV of `sourceRows` rows each differing from the next, their
    // kept lines and their list texts.
    void makeSource();
    // The table of `repeats` times the source rows, as Save Table As or
    // (`kept`) the kept file has it, a quote put out of place in the line
    // of row `damagedRow` (1-based; 0: none).
    QByteArray longFile(bool kept, int damagedRow = 0, int times = repeats) const;
    // A new form on `home`, as the program starts, not waiting for the
    // kept rows.
    bool startOn(const QString &home);
    // Calls `first` once, from the event loop, after the first rows of a
    // table came into the list: as a user acts once the list fills.
    void onFirstRows(std::function<void()> first);
    // Waits until the table is in; false when it never came.
    bool tableIn();
    // A table longer than a save takes at once in the list, restored from
    // a kept file in `home`.
    bool longTableIn(const QTemporaryDir &home);
    // Saves the table to `path` through Save Table As...; `meanwhile` runs
    // once, from the event loop, after the first rows were written. The
    // message shown, if any.
    QString saveLong(const QString &path, std::function<void()> meanwhile);

    // The source table's lines, its header first: saved, and kept.
    std::vector<std::string> m_lines, m_kept;
    QStringList m_rows;
};

// The lines of `csv`, each with its CR LF.
std::vector<std::string> lines(const std::string &csv)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end = csv.find("\r\n"); end != std::string::npos; end = csv.find("\r\n", at)) {
        out.push_back(csv.substr(at, end + 2 - at));
        at = end + 2;
    }
    return out;
}

void TestKeptTableLong::makeSource()
{
    addRows(sourceRows);
    const std::string csv = m_form->TableText(true);
    m_lines = lines(csv);
    m_kept = lines(keptText(csv).toStdString());
    QCOMPARE(m_lines.size(), std::size_t(sourceRows + 1));
    QCOMPARE(m_kept.size(), std::size_t(sourceRows + 1));
    m_rows = listRows(window());
    QCOMPARE(m_rows.size(), sourceRows);
}

QByteArray TestKeptTableLong::longFile(bool kept, int damagedRow, int times) const
{
    const std::vector<std::string> &source = kept ? m_kept : m_lines;
    QByteArray out = QByteArray::fromStdString(source.front());
    for (int r = 0; r < times; ++r)
        for (std::size_t i = 1; i < source.size(); ++i) {
            QByteArray line = QByteArray::fromStdString(source[i]);
            // A quote out of place inside a field: no line this program
            // writes.
            if (r * sourceRows + static_cast<int>(i) == damagedRow)
                line.insert(3, '"');
            out += line;
        }
    return out;
}

bool TestKeptTableLong::startOn(const QString &home)
{
    m_form.reset();
    qputenv("XDG_DATA_HOME", home.toUtf8());
    m_form = std::make_unique<CalcForm>();
    if (!m_form->Create(nullptr))
        return false;
    m_form->StartKeepingTable();
    return showInFront(*m_form);
}

void TestKeptTableLong::onFirstRows(std::function<void()> first)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    const int before = m_form->BarrelList->GetCount();
    *connection = QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, window(),
                                   [this, connection, before, first = std::move(first)] {
                                       if (m_form->BarrelList->GetCount() <= before)
                                           return;
                                       QObject::disconnect(*connection);
                                       QTimer::singleShot(0, window(), first);
                                   });
}

bool TestKeptTableLong::tableIn()
{
    return QTest::qWaitFor([this] { return !m_form->TableComingIn() && m_form->KeptTableRestored(); }, 120000);
}

// A box typed into while the kept rows come shows its text before the last
// of them is in; the strip along the list's bottom says how many are in,
// and a screen reader is told.
void TestKeptTableLong::boxAnswersWhileTableComesIn()
{
    makeSource();
    QTemporaryDir home;
    QVERIFY(putFile(home.filePath("barrel-weight-calculator/table"), longFile(true)));
    QVERIFY(startOn(home.path()));
    QLineEdit *typed = box("textBarrelLength");
    const QString was = typed->text();
    // Typed as the toolkit delivers keys: queued behind what is running.
    onFirstRows([typed] {
        QCoreApplication::postEvent(typed, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
        QCoreApplication::postEvent(typed, new QKeyEvent(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7"));
    });
    int rowsWhenShown = -1;
    bool comingWhenShown = false;
    QString strip, stripName;
    double stripValue = -1;
    QObject::connect(typed, &QLineEdit::textChanged, window(), [&] {
        rowsWhenShown = m_form->BarrelList->GetCount();
        comingWhenShown = m_form->TableComingIn();
        const auto *bar = window()->findChild<QProgressBar *>("BarrelListProgressBar");
        if (bar && bar->isVisible()) {
            strip = bar->text();
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(const_cast<QProgressBar *>(bar));
            stripName = reader ? reader->text(QAccessible::Name) : QString();
            if (reader && reader->valueInterface())
                stripValue = reader->valueInterface()->currentValue().toDouble();
        }
    });
    QVERIFY(tableIn());
    QCOMPARE(typed->text(), was + "7");
    QVERIFY(comingWhenShown);
    QVERIFY(rowsWhenShown > 0);
    QVERIFY(rowsWhenShown < longRows);
    QCOMPARE(strip, u"Restoring the table of the last run: %1 of %2 rows"_s.arg(rowsWhenShown).arg(longRows));
    QCOMPARE(stripName, u"Restoring the table of the last run"_s);
    QCOMPARE(stripValue, double(rowsWhenShown));
    // Every row came, in the file's order, and the strip is gone.
    QCOMPARE(m_form->BarrelList->GetCount(), longRows);
    QCOMPARE(QString::fromStdString(std::string(m_form->BarrelList->RowText(longRows - 1))), m_rows.back());
    QCOMPARE(QString::fromStdString(std::string(m_form->BarrelList->RowText(sourceRows))), m_rows.front());
    QVERIFY(!window()->findChild<QProgressBar *>("BarrelListProgressBar")->isVisible());
}

// A Compute click while the kept rows come puts its row behind every one
// of them, in the list as in the kept file; it shows at the list's end at
// once, the kept rows still coming going in front of it.
void TestKeptTableLong::computeGoesBehindEveryKeptRow()
{
    makeSource();
    QTemporaryDir home;
    const QString kept = home.filePath("barrel-weight-calculator/table");
    QVERIFY(putFile(kept, longFile(true)));
    QVERIFY(startOn(home.path()));
    box("textBarrelLength")->setText("31.5");
    int rowsAtClick = -1;
    QString computed, lastAtClick;
    onFirstRows([&] {
        click("ComputeBarrelWeight");
        rowsAtClick = m_form->BarrelList->GetCount();
        lastAtClick = QString::fromStdString(std::string(m_form->BarrelList->RowText(rowsAtClick - 1)));
    });
    QVERIFY(tableIn());
    QVERIFY(rowsAtClick > 1);
    QVERIFY(rowsAtClick < longRows);
    QCOMPARE(m_form->BarrelList->GetCount(), longRows + 1);
    const QStringList rows = listRows(window());
    QCOMPARE(rows.back(), lastAtClick);
    QVERIFY(!m_rows.contains(rows.back()));
    QCOMPARE(rows[longRows - 1], m_rows.back());
    // The kept file has them in the list's order, the row of the click last.
    QTRY_COMPARE(fileText(kept), keptText(m_form->TableText(true)));
    // And the next start shows the same.
    QCOMPARE(restart(home.path()), QStringList());
    QCOMPARE(listRows(window()), rows);
}

// Clear Table while the kept rows come clears every one of them, those not
// yet shown too; the kept file is written again empty; Undo Clear Table
// brings every row back, and the file with them.
void TestKeptTableLong::clearTakesEveryRowAndUndoBringsThemBack()
{
    makeSource();
    QTemporaryDir home;
    const QString kept = home.filePath("barrel-weight-calculator/table");
    const QByteArray table = longFile(true);
    QVERIFY(putFile(kept, table));
    QVERIFY(startOn(home.path()));
    int rowsAfterClear = -1;
    bool comingAfterClear = true;
    onFirstRows([&] {
        click("clearTable");
        rowsAfterClear = m_form->BarrelList->GetCount();
        comingAfterClear = m_form->TableComingIn();
    });
    QVERIFY(tableIn());
    QCOMPARE(rowsAfterClear, 0);
    QVERIFY(!comingAfterClear);
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QTRY_COMPARE(fileText(kept), QByteArray::fromStdString(m_kept.front()));
    QTest::keyClick(control("buttonPrint"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->BarrelList->GetCount(), longRows);
    const QStringList rows = listRows(window());
    for (int i = 0; i < longRows; i += sourceRows / 4 + 1)
        QCOMPARE(rows[i], m_rows[i % sourceRows]);
    QCOMPARE(rows.back(), m_rows.back());
    QTRY_COMPARE(fileText(kept), table);
}

// Cancel while an opened table comes in takes back every row it brought;
// the rows there before and one computed meanwhile stay.
void TestKeptTableLong::cancelTakesBackOpenedRows()
{
    makeSource();
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    QVERIFY(putFile(path, longFile(false)));
    box("textBarrelLength")->setText("31.5");
    QString computed;
    bool cancelShown = false;
    onFirstRows([&] {
        click("ComputeBarrelWeight");
        computed = QString::fromStdString(std::string(m_form->BarrelList->RowText(m_form->BarrelList->GetCount() - 1)));
        auto *cancel = window()->findChild<QToolButton *>("BarrelListProgressCancel");
        cancelShown = cancel && cancel->isVisible();
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QString message;
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (!named && chooseFile(modal, path))
            return named = true;
        return acknowledge(modal, message);
    });
    QTest::keyClick(control("ComputeBarrelWeight"), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(named);
    QVERIFY(QTest::qWaitFor([this] { return !m_form->TableComingIn(); }, 120000));
    QVERIFY(cancelShown);
    QCOMPARE(message, QString());
    QCOMPARE(listRows(window()), m_rows + QStringList{computed});
    QVERIFY(!window()->findChild<QProgressBar *>("BarrelListProgressBar")->isVisible());
}

// A kept file damaged near its end is set aside whole before any of its
// rows shows: the table starts empty.
void TestKeptTableLong::damageFarDownShowsNoRow()
{
    makeSource();
    QTemporaryDir home;
    const QString kept = home.filePath("barrel-weight-calculator/table");
    const int damaged = longRows - 3;
    const QByteArray table = longFile(true, damaged);
    QVERIFY(putFile(kept, table));
    m_form.reset();
    int inserted = 0;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    MessageReader messages;
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, window(), [&inserted] { ++inserted; });
    m_form->StartKeepingTable();
    QVERIFY(showInFront(*m_form));
    QVERIFY(tableIn());
    QCOMPARE(inserted, 0);
    QCOMPARE(messages.texts(),
             QStringList{u"The table of the last run could not be read from \""_s + QDir::toNativeSeparators(kept)
                         + "\": line " + QString::number(damaged + 1)
                         + " is cut short or damaged; the table starts empty. It was kept as \""
                         + QDir::toNativeSeparators(kept) + ".unreadable\"."});
    QCOMPARE(fileText(kept + ".unreadable"), table);
}

bool TestKeptTableLong::longTableIn(const QTemporaryDir &home)
{
    makeSource();
    return putFile(home.filePath("barrel-weight-calculator/table"), longFile(true, 0, saveRepeats))
           && restart(home.path()).isEmpty() && m_form->BarrelList->GetCount() == saveRows;
}

QString TestKeptTableLong::saveLong(const QString &path, std::function<void()> meanwhile)
{
    QString message;
    bool named = false;
    ModalAnswers answers([&](QWidget *modal) {
        if (named || !qobject_cast<QFileDialog *>(modal))
            return acknowledge(modal, message);
        // The file dialog asks, inside its Save, whether to replace the
        // file: yes.
        QTimer::singleShot(0, modal, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
        });
        return named = chooseFile(modal, path);
    });
    auto *bar = window()->findChild<QProgressBar *>("BarrelListProgressBar");
    QMetaObject::Connection written;
    if (bar)
        written = QObject::connect(bar, &QProgressBar::valueChanged, window(), [&](int value) {
            if (value <= 0)
                return;
            QObject::disconnect(written);
            QTimer::singleShot(0, window(), meanwhile);
        });
    pressCommand(CalcForm::saveTableAs);
    if (!named)
        qWarning("no file dialog came up");
    if (!QTest::qWaitFor([this] { return !m_form->TableBeingSaved(); }, 120000))
        qWarning("the save did not end");
    QObject::disconnect(written);
    return message;
}

// A long table is saved with the window answering: a row computed while it
// is written is in the list, not in the file, which holds the rows of the
// save's start, whole.
void TestKeptTableLong::longSaveTakesTheRowsOfItsStart()
{
    QTemporaryDir home;
    QVERIFY(longTableIn(home));
    const std::string atStart = m_form->TableText(true);
    const QString path = home.filePath("saved.csv");
    bool savingAtClick = false;
    QVERIFY(window()->findChild<QProgressBar *>("BarrelListProgressBar"));
    QCOMPARE(saveLong(path, [&] {
                 savingAtClick = m_form->TableBeingSaved();
                 click("ComputeBarrelWeight");
             }),
             QString());
    QVERIFY(savingAtClick);
    QCOMPARE(m_form->BarrelList->GetCount(), saveRows + 1);
    QCOMPARE(fileText(path), QByteArray::fromStdString(atStart));
}

// Cancel while a long table is saved leaves the file that was there.
void TestKeptTableLong::cancelledSaveLeavesTheEarlierFile()
{
    QTemporaryDir home;
    QVERIFY(longTableIn(home));
    const QString path = home.filePath("saved.csv");
    QVERIFY(putFile(path, "the earlier file\r\n"));
    bool cancelShown = false;
    const QString message = saveLong(path, [&] {
        auto *cancel = window()->findChild<QToolButton *>("BarrelListProgressCancel");
        cancelShown = cancel && cancel->isVisible();
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QVERIFY(cancelShown);
    QCOMPARE(message, u"The table was not saved to \""_s + QDir::toNativeSeparators(path)
                          + "\": saving was cancelled; no file was written.");
    QCOMPARE(fileText(path), QByteArray("the earlier file\r\n"));
    QCOMPARE(entries(home.path()), QStringList({"barrel-weight-calculator", "saved.csv"}));
    QVERIFY(!window()->findChild<QProgressBar *>("BarrelListProgressBar")->isVisible());
}

} // namespace

QTEST_MAIN(TestKeptTableLong)
#include "tst_kept_table_long.moc"
