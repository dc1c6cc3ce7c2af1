// The menu bar as a user meets it: each menu opened by Alt and its letter,
// each item chosen by its own letter, the keys shown beside the items still
// doing one thing each, and the About box's versions and licences; the
// barrel's material and units chosen there, and the settings that keep them
// between runs (in a config folder of the test's own).
//
// The figures are the hand model's (the same volume and the same deflection
// sums in double arithmetic, with the density and 1/E of each material):
// weight scales with the density, deflection with 1/E.
#include "CalcForm.h"
#include "FormDriver.h"
#include "WPrintDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The menu that is open, or null.
QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

// The items of a menu as it shows them: text (with its mnemonic and the keys
// shown beside it), "-" for a separator; "(off)" after an item not offered.
QStringList shown(const QMenu &menu)
{
    // Builds one string per action in menu order, so a single comparison covers order, mnemonics,
    // shortcuts and whether an item is offered. A disabled Copy with its shortcut comes out as
    // "&Copy", a tab, then "Ctrl+C (off)".
    QStringList items;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            items << QStringLiteral("-");
            continue;
        }
        QString text = action->text();
        // An item without a shortcut gets no tab, so "&About" stays as it is and differs from an
        // item whose shortcut has gone missing.
        if (!action->shortcut().isEmpty())
            text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        items << text;
    }
    return items;
}

// Works the modal dialog of a material of the user's own from inside its
// own event loop; any other modal window is a fault and is closed.
class FieldsDialogDriver {
public:
    // The timer starts at once, so the driver must be built before the action that opens the
    // dialog: the caller may be blocked until the dialog closes, and by then only timer ticks can
    // reach it.
    explicit FieldsDialogDriver(std::function<void(QDialog &)> work) : m_work(std::move(work))
    {
        m_timer.setInterval(10);
        // The lambda holds this driver, and the connection's context is the driver's own timer, so
        // the ticks end when the driver is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            auto *dialog = qobject_cast<QDialog *>(modal);
            // m_done is tested first: once the work has run, a modal window still open or newly
            // opened counts as unexpected too. Closing it lets the blocked caller go on, so the
            // test ends with a fault text instead of hanging.
            if (m_done || !dialog || dialog->objectName() != QLatin1String("fieldsDialog")) {
                m_fault = QStringLiteral("unexpected modal ") + modal->windowTitle();
                modal->close();
                return;
            }
            // Set before the work is called, so the work runs at most once. If a check inside it
            // fails and returns early with the dialog still open, the next tick takes the branch
            // above and closes it.
            m_done = true;
            m_work(*dialog);
        });
        m_timer.start();
    }
    bool done() const { return m_done; }
    const QString &fault() const { return m_fault; }

private:
    std::function<void(QDialog &)> m_work;
    QTimer m_timer;
    bool m_done = false;
    QString m_fault;
};

// Replaces a field's text as the user types it.
void typeInto(QDialog &dialog, const char *field, const QString &text)
{
    // A failed QVERIFY leaves this helper only: the failure is recorded, but the caller carries on
    // with its next statement.
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY(edit);
    // Real key events are sent rather than setText(), because QLineEdit emits textEdited only for
    // edits by the user. Selecting the whole text first makes Delete empty the field, whatever it
    // held.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A text of printable ASCII is typed; one with a control or a character
// beyond (which the test's key clicks cannot type) is pasted, as a user gets
// a control picture into the field.
void enterInto(QDialog &dialog, const char *field, const QString &text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u' ' && ch <= u'~'; }))
        return typeInto(dialog, field, text);
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY(edit);
    QApplication::clipboard()->setText(text);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
}

QString reasonOf(QDialog &dialog, const char *field)
{
    // The label is found by the field's name with "Reason" behind it, as in materialDensityReason.
    // A missing label yields a text of its own, so a test that expects an empty reason fails
    // instead of passing by accident.
    auto *reason = dialog.findChild<QLabel *>(QLatin1String(field) + QStringLiteral("Reason"));
    return reason ? reason->text() : QStringLiteral("(no reason label)");
}

QPushButton *okOf(QDialog &dialog)
{
    // The mnemonic sign is stripped before comparing, so "OK" and "&OK" both match. text() returns
    // a copy, so the button keeps its label. The result is null when no button matches.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
            return button;
    return nullptr;
}

// What this process writes on stderr while it lives.
class StderrCapture {
public:
    // Works on descriptor 2 itself, not on one stream object, so writes by Qt's message output, C
    // stdio and C++ streams in this process are caught alike.
    StderrCapture()
    {
        // What is already buffered belongs to the time before the capture, so it is flushed to the
        // real stderr before the descriptor is switched.
        std::fflush(stderr);
        // This copy of the real stderr is what restore() puts back. It also serves as the flag: 0
        // or more while capturing, -1 when not.
        m_saved = dup(2);
        m_file = std::tmpfile();
        dup2(fileno(m_file), 2);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        // Reading ends the capture, so later output goes to the real stderr again. A second call
        // rewinds and returns the same text.
        restore();
        // Descriptor 2 was a duplicate of the file's own descriptor and shared its offset, so the
        // position now stands behind the last byte written. Without the rewind nothing would be
        // read.
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        return QString::fromUtf8(bytes);
    }

private:
    void restore()
    {
        // Makes a second call harmless: text() restores, and the destructor then calls this again.
        if (m_saved < 0)
            return;
        // Flushed while descriptor 2 still points at the file. After the switch, buffered text
        // would land on the real stderr and be absent from the capture.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

} // namespace

class TestMenus : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void altAndLetterOpensEachMenu_data();
    void altAndLetterOpensEachMenu();
    void barSitsAboveTheControls();
    void clearAndUndoFromTheEditMenu();
    void copyFromTheEditMenuIsTheRowAsItIs();
    void copyAllRowsKeysDoOneThingWithTheMenuThere();
    void printPageFromTheFileMenuOpensThePrintDialog();
    void detailsFromTheBarrelMenu();
    void quitClosesTheWindow();
    void aboutNamesVersionsAndLicences();
    void freshStartIsTheShopsSteelInInches();
    void eachMaterialWeighsAndBends_data();
    void eachMaterialWeighsAndBends();
    void customMaterialRefusesWithItsReason_data();
    void customMaterialRefusesWithItsReason();
    void customMaterialIsUsedAndKept();
    void customMaterialNameComesBackWithItsRows_data();
    void customMaterialNameComesBackWithItsRows();
    void metricShowsTheInitialFormInMillimetres();
    void hundredRoundTripsLeaveEveryBoxAsItWas();
    void metricBoxesAreReadInMillimetres();
    void decimalCommaIsReadWhenTurnedOn();
    void pageTitleNamesMaterialAndUnits_data();
    void pageTitleNamesMaterialAndUnits();
    void settingsSurviveARestart();
    void damagedSettingsGiveTheDefaults_data();
    void damagedSettingsGiveTheDefaults();
    void outsizedSettingsAreNotRead_data();
    void outsizedSettingsAreNotRead();

private:
    bool startForm()
    {
        // m_form is set before Create() is tried, so cleanup() deletes the form even when creation
        // or showing fails. The environment must already point at the test's folder, which init()
        // sees to.
        m_form = new CalcForm;
        return m_form->Create(nullptr) && showInFront(*m_form);
    }
    void restart()
    {
        // The old form goes before the new one is made, so two forms never share the settings
        // file. The folder is kept, which makes this a second start with the same settings.
        delete m_form;
        QVERIFY(startForm());
    }
    QString settingsFile() const { return m_settingsDir + QStringLiteral("/barrel-weight-calculator.ini"); }
    // Opens Barrel, then its submenu `letter`, and returns that submenu.
    QMenu *barrelSubmenu(Qt::Key letter)
    {
        // A dialog that just closed may have left the window inactive.
        window()->activateWindow();
        // Key events with Alt reach the menu bar only in an active window. Null tells the caller
        // that the submenu was not reached.
        if (!QTest::qWaitForWindowActive(window()))
            return nullptr;
        QTest::keyClick(window(), Qt::Key_B, Qt::AltModifier);
        QMenu *barrel = openMenu();
        if (!barrel)
            return nullptr;
        QTest::keyClick(barrel, letter);
        QMenu *sub = openMenu();
        // If the letter opened no submenu, the active popup is still Barrel itself. Returning null
        // then keeps a caller from looking for its item in the wrong menu.
        return sub == barrel ? nullptr : sub;
    }
    // Chooses the item that shows `shown` in Barrel's submenu `letter`, by
    // the keyboard.
    void chooseInBarrel(Qt::Key letter, const QString &shown)
    {
        QMenu *sub = barrelSubmenu(letter);
        QVERIFY2(sub, "the submenu did not open");
        QAction *target = nullptr;
        for (QAction *action : sub->actions())
            if (action->text().remove(QLatin1Char('&')) == QString(shown).remove(QLatin1Char('&')))
                target = action;
        QVERIFY2(target, qPrintable(shown));
        // The item is made active and Return pressed, which is still the keyboard's way but does
        // not depend on the item having a letter of its own.
        sub->setActiveAction(target);
        QTest::keyClick(sub, Qt::Key_Return);
        // Both the submenu and Barrel have to close before the test goes on, since the next Alt
        // and letter would otherwise be sent with a popup still open.
        QTRY_VERIFY(!openMenu());
    }
    QStringList checkedIn(Qt::Key letter)
    {
        // Texts are returned with their mnemonics, and the list is empty if the submenu did not
        // open, so a comparison with an expected item then fails. For Units it can hold two
        // entries: the chosen unit system and the decimal comma.
        QStringList checked;
        if (QMenu *sub = barrelSubmenu(letter)) {
            for (const QAction *action : sub->actions())
                if (action->isChecked())
                    checked << action->text();
            // Closing the submenu may leave Barrel open below it, so popups are closed until none
            // is active.
            while (openMenu())
                openMenu()->close();
        }
        return checked;
    }
    QStringList boxTexts() const
    {
        // The order of these names is the order of the literal list in
        // metricShowsTheInitialFormInMillimetres(): the input boxes first, then barrel weight,
        // flute weight and deflection. Adding or moving a name here means changing that list too.
        QStringList texts;
        for (const char *name : {"textBarrelLength", "textBoreSize", "textThreadLength", "textCylLength",
                                 "textTaperLength", "textThreadDiameter", "textCylDiameter", "textMuzDiameter",
                                 "textNumFlutes", "textFluteWidth", "textFluteDepth", "textFluteLength",
                                 "BarrelWeightText", "FluteWeightText", "stiffnessText"})
            texts << read(QLatin1String(name));
        return texts;
    }

    // Owns the config folder: destroying the object removes the folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_config;
    QString m_settingsDir;
    CalcForm &drivenForm() const override { return *m_form; }
    template <class W = QWidget>
    W *item(const char *name) const
    {
        // Null when there is no such control or when it is not a W, so a wrong type shows itself
        // as a null pointer and not as a bad cast.
        return qobject_cast<W *>(control(QLatin1String(name)));
    }
    // Opens menu `letter` with Alt and chooses its item `choice` by its letter.
    void choose(Qt::Key letter, Qt::Key choice)
    {
        // The second letter is the item's mnemonic, not its first letter: L chooses "C&lear Table"
        // in Edit. The menu must have closed again before the helper returns.
        QTest::keyClick(window(), letter, Qt::AltModifier);
        QMenu *menu = openMenu();
        QVERIFY2(menu, "the menu did not open");
        QTest::keyClick(menu, choice);
        QTRY_VERIFY(!openMenu());
    }

    // Owned by the test and deleted in restart() or cleanup(). After quitting, the window is gone
    // but this object still exists and can be asked about it.
    CalcForm *m_form = nullptr;
};

void TestMenus::init()
{
    // Settings of the test's own, new for each test.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    // Must come before startForm(), because the form looks for its settings under this folder as
    // it starts. Otherwise the tests would read and change the settings of the user who runs them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    // Only the path is formed here. The folder itself is not made, so a test that writes a
    // settings file beforehand has to create it with mkpath().
    m_settingsDir = m_config->path() + "/quellmark";
    QVERIFY(startForm());
}

void TestMenus::cleanup()
{
    // A test that failed half-way, or that ends while looking at a menu, leaves a popup open. It
    // is closed while the form it belongs to still exists.
    if (QMenu *menu = openMenu())
        menu->close();
    delete m_form;
    // Cleared so that a later failure before the next form is made cannot lead to a second delete
    // of this one.
    m_form = nullptr;
    m_config.reset();
}

void TestMenus::altAndLetterOpensEachMenu_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("Alt+F: File") << int(Qt::Key_F) << "&File"
                                 << QStringList{"&Open Table\u2026\tCtrl+O", "&Save Table As\u2026\tCtrl+Shift+S (off)",
                                                "&Keep Table Between Runs", "Keep &Boxes Between Runs",
                                                "&Print Page\u2026\tCtrl+P", "-",
                                                "&Quit\tCtrl+Q"};
    QTest::newRow("Alt+E: Edit") << int(Qt::Key_E) << "&Edit"
                                 << QStringList{"&Copy\tCtrl+C (off)", "Copy &All Rows\tCtrl+Shift+C (off)", "-",
                                                "&Undo Clear Table\tCtrl+Z (off)", "C&lear Table (off)", "-",
                                                "Undo &Typing\tCtrl+Alt+Z (off)", "&Make Lengths Agree (off)"};
    QTest::newRow("Alt+B: Barrel") << int(Qt::Key_B) << "&Barrel"
                                   << QStringList{"&Material", "&Units", "-", "&Details\u2026\tCtrl+D",
                                                  "&Find Dimension for Weight\u2026\tCtrl+G", "Results &Table\u2026\tCtrl+T",
                                                  "&Class Check\u2026", "C&ontour\u2026"};
    QTest::newRow("Alt+H: Help") << int(Qt::Key_H) << "&Help" << QStringList{"&About"};
}

void TestMenus::altAndLetterOpensEachMenu()
{
    QFETCH(int, letter);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QTest::keyClick(window(), Qt::Key(letter), Qt::AltModifier);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(menu->title(), title);
    QCOMPARE(shown(*menu), items);
    // The menu is closed by key and waited for, so that the wait itself checks that Escape leaves
    // no popup behind.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!openMenu());
}

void TestMenus::barSitsAboveTheControls()
{
    auto *bar = window()->findChild<QMenuBar *>();
    QVERIFY(bar);
    QStringList titles;
    for (const QAction *menu : bar->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Barrel", "&Help"}));
    // Nothing of the form is under the bar.
    const QRect under(bar->mapTo(window(), QPoint(0, 0)), bar->size());
    // findChildren() goes down through nested widgets, so controls inside group boxes are checked
    // as well. Both rectangles are mapped to window coordinates, since positions relative to
    // different parents could not be compared. Touching is allowed: a bar 22 pixels high at 0
    // covers 0 to 21 and does not intersect a control starting at 22.
    for (QWidget *control : item("textBarrelLength")->parentWidget()->findChildren<QWidget *>()) {
        const QRect place(control->mapTo(window(), QPoint(0, 0)), control->size());
        QVERIFY2(!place.intersects(under), qPrintable(control->objectName()));
    }
}

void TestMenus::clearAndUndoFromTheEditMenu()
{
    // Two equal computations give two rows of equal text, so the row read at index 0 can later be
    // compared with the one at index 1 after the undo.
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    const QString row = QString::fromStdString(m_form->BarrelList->GetString(0).str());
    QVERIFY(row.startsWith(QStringLiteral("......Weight  =  5.18 lbs.")));

    choose(Qt::Key_E, Qt::Key_L);
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    // The boxes keep their texts.
    QCOMPARE(item<QLineEdit>("BarrelWeightText")->text(), QStringLiteral(" 5.18 lbs."));

    // Opened by hand and not through choose(), because the items have to be read while the menu is
    // open.
    QTest::keyClick(window(), Qt::Key_E, Qt::AltModifier);
    QVERIFY(openMenu());
    QVERIFY(shown(*openMenu()).contains(QStringLiteral("&Undo Clear Table\tCtrl+Z")));
    QTest::keyClick(openMenu(), Qt::Key_U);
    QTRY_VERIFY(!openMenu());
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(QString::fromStdString(m_form->BarrelList->GetString(1).str()), row);

    // Once undone, there is nothing more to undo.
    QTest::keyClick(window(), Qt::Key_E, Qt::AltModifier);
    // The menu stays open at the end of the test; cleanup() closes it.
    QVERIFY(shown(*openMenu()).contains(QStringLiteral("&Undo Clear Table\tCtrl+Z (off)")));
}

void TestMenus::copyFromTheEditMenuIsTheRowAsItIs()
{
    // Ticking the box computes by itself and adds the fluted row. Its 4.52 lb is the 5.18 lb of
    // the plain barrel less about 0.66 lb of flutes.
    click("FlutingOnCheckBox");
    auto *list = item<QAbstractItemView>("BarrelList");
    // Copy is off in a fresh form; making the first row current gives it something to copy.
    list->setCurrentIndex(list->model()->index(0, 0));
    // Emptied first, so text left on the clipboard from before cannot satisfy the checks.
    QApplication::clipboard()->clear();
    choose(Qt::Key_E, Qt::Key_C);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QStringLiteral("..*...Weight  =  4.52 lbs.........27.0     1.0       5.0        19.0       6")));
    QCOMPARE(copied, QString::fromStdString(m_form->BarrelList->GetString(0).str()));
}

void TestMenus::copyAllRowsKeysDoOneThingWithTheMenuThere()
{
    click("ComputeBarrelWeight");
    // The menu shows the keys the table binds: they still reach it, and it
    // alone (two bindings of one key would both be refused).
    QApplication::clipboard()->clear();
    item("BarrelList")->setFocus();
    QTest::keyClick(item("BarrelList"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString byKeys = QApplication::clipboard()->text();
    // Empty parts are skipped so that a line end after the last row does not count as a line. That
    // leaves two: the headings and the one computed row, each with tabs between its columns.
    const QStringList lines = byKeys.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("Barrel Length (in)\tBore Size (in)\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("27.0\t.308\t1.0\t5.0\t19.0\t")));

    QApplication::clipboard()->clear();
    // The clipboard was emptied again, so equal text here proves that the menu item filled it too,
    // and with the same contents as the keys.
    choose(Qt::Key_E, Qt::Key_A);
    QCOMPARE(QApplication::clipboard()->text(), byKeys);
}

void TestMenus::printPageFromTheFileMenuOpensThePrintDialog()
{
    click("ComputeBarrelWeight");
    // Taken after the computation, so the comparison at the end covers a form with a row in it:
    // opening the print dialog and cancelling must change nothing.
    const FormSnapshot before = FormSnapshot::of(*m_form);
#ifdef Q_OS_WIN
    // The dialog there is the system's own, which no test can answer: it is
    // answered Cancel without being shown.
    bool asked = false;
    WPrintDialog::SetAnswerForTests([&asked] {
        asked = true;
        return false;
    });
    QTest::keyClick(window(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(openMenu());
    QTest::keyClick(openMenu(), Qt::Key_P);
    QTRY_VERIFY(asked);
    // Takes the prepared answer away, so that it does not stay in force for the tests after this
    // one.
    WPrintDialog::SetAnswerForTests(nullptr);
#else
    // Has to exist before the menu item is chosen, since it answers the dialog while that is open.
    PrintDialogAnswer driver(rejectDialog);
    QTest::keyClick(window(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(openMenu());
    QTest::keyClick(openMenu(), Qt::Key_P);
    // Either outcome ends the wait, so an unexpected window is reported at once. The limit is 30
    // seconds in place of the 5 that QTRY_VERIFY allows.
    QTRY_VERIFY_WITH_TIMEOUT(driver.answered() || !driver.fault().isEmpty(), 30000);
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
#endif
    QVERIFY(FormSnapshot::of(*m_form) == before);
}

void TestMenus::detailsFromTheBarrelMenu()
{
    QVERIFY(!m_form->Details());
    choose(Qt::Key_B, Qt::Key_D);
    QTRY_VERIFY(m_form->Details());
}

void TestMenus::quitClosesTheWindow()
{
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    // Closing destroys the window but not the CalcForm object, so its members can still be
    // examined: they must have become null with the controls they pointed to. cleanup() deletes
    // the object afterwards.
    QTRY_VERIFY(!m_form->IsWindow());
    QVERIFY(allMembersNull(*m_form));
}

void TestMenus::aboutNamesVersionsAndLicences()
{
    MessageReader messages;
    choose(Qt::Key_H, Qt::Key_A);
    QCOMPARE(messages.texts().size(), 1);
    const QString about = messages.texts().first();
    QVERIFY(about.startsWith(QStringLiteral("Barrel Weight Calculator 1.")));
    QVERIFY(about.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())));
    // Each build names what it brings and where its licence texts are, and
    // nothing of the other's.
#ifdef Q_OS_WIN
    const auto named = {"MIT License (licences\\Barrel-Weight-Calculator.txt",
                        "GNU LGPL version 3",
                        "Qt-source-and-build.txt",
                        "GCC Runtime Library Exception",
                        "MinGW-w64",
                        "DejaVu fonts licence",
                        "Unifont: GNU GPL version 2 or later with the GNU font embedding exception",
                        "licences folder"};
    const auto absent = {"/usr/share/doc", "libjpeg", "LICENSE file"};
#else
    const auto named = {"MIT License (/usr/share/doc/barrel-weight-calculator/copyright",
                        "the LICENSE file of its source", "/usr/share/doc/<package>/copyright"};
    const auto absent = {"licences folder", "MinGW-w64", "libjpeg"};
#endif
    for (const char *text : named)
        QVERIFY2(about.contains(QLatin1String(text)), text);
    for (const char *text : absent)
        QVERIFY2(!about.contains(QLatin1String(text)), text);
}

void TestMenus::freshStartIsTheShopsSteelInInches()
{
    // No settings file: the defaults, and not a word about it.
    {
        // The form that init() started was not captured, so a second start is made under the
        // capture. The block ends the capture's life before the other checks.
        StderrCapture err;
        restart();
        QCOMPARE(err.text(), QString());
    }
    QCOMPARE(window()->windowTitle(), QStringLiteral("Barrel Weight Calculator                  Quellmark"));
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{"Steel (0.276 lb/in\u00b3)"});
    QCOMPARE(checkedIn(Qt::Key_U), QStringList{"&Inches and pounds"});
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 5.18 lbs."));
    QCOMPARE(read("stiffnessText"), QStringLiteral(" 0.001924 in"));
    // Nothing was chosen, so nothing was written.
    QVERIFY(!QFile::exists(settingsFile()));
}

void TestMenus::eachMaterialWeighsAndBends_data()
{
    // An empty name stands for the shop's steel, which is not named in the window title. Worked
    // example for titanium: 5.1806 lb x 0.16 / 0.276 = 3.00 lb, and 0.0019244 in x 29.0 / 16.5 =
    // 0.003382 in. 416R has the same E as the steel, so only its weight differs.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("deflection");
    QTest::addColumn<QString>("groupWeight");
    QTest::addColumn<QString>("groupDeflection");
    // Initial form (tapered), then group 4 (straight, 27 in of 1.25 in).
    QTest::newRow("steel") << "Steel (0.276 lb/in\u00b3)" << "" << " 5.18 lbs." << " 0.001924 in" << " 8.47 lbs."
                           << " 0.001895 in";
    QTest::newRow("416R") << "416R stainless (0.282 lb/in\u00b3, E 29.0 \u00d7 10\u2076 psi)" << "416R stainless"
                          << " 5.29 lbs." << " 0.001924 in" << " 8.65 lbs." << " 0.001895 in";
    QTest::newRow("4140") << "4140 chrome-moly (0.284 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)" << "4140 chrome-moly"
                          << " 5.33 lbs." << " 0.001879 in" << " 8.71 lbs." << " 0.001850 in";
    QTest::newRow("4150") << "4150 chrome-moly (0.282 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)" << "4150 chrome-moly"
                          << " 5.29 lbs." << " 0.001879 in" << " 8.65 lbs." << " 0.001850 in";
    QTest::newRow("17-4PH") << "17-4PH stainless (0.28 lb/in\u00b3, E 28.5 \u00d7 10\u2076 psi)" << "17-4PH stainless"
                            << " 5.26 lbs." << " 0.001958 in" << " 8.59 lbs." << " 0.001928 in";
    QTest::newRow("titanium") << "Ti-6Al-4V titanium (0.16 lb/in\u00b3, E 16.5 \u00d7 10\u2076 psi)"
                              << "Ti-6Al-4V titanium" << " 3.00 lbs." << " 0.003382 in" << " 4.91 lbs."
                              << " 0.003330 in";
}

void TestMenus::eachMaterialWeighsAndBends()
{
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QFETCH(QString, weight);
    QFETCH(QString, deflection);
    QFETCH(QString, groupWeight);
    QFETCH(QString, groupDeflection);
    chooseInBarrel(Qt::Key_M, shown);
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{shown});
    // Choosing computes nothing and adds no row.
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    const QString caption = QStringLiteral("Barrel Weight Calculator                  Quellmark");
    QCOMPARE(window()->windowTitle(), name.isEmpty() ? caption : caption + QStringLiteral(" \u2014 ") + name);

    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), weight);
    QCOMPARE(read("stiffnessText"), deflection);
    click("straightTaperOption");
    QCOMPARE(read("BarrelWeightText"), groupWeight);
    QCOMPARE(read("stiffnessText"), groupDeflection);

    // Each row's record carries its material.
    const QString table = QString::fromStdString(m_form->TableText(true));
    const QStringList lines = table.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // (Read As and Note, the last columns, are empty: every box is read whole, no note.)
    QVERIFY2(lines[0].endsWith(QStringLiteral(",Material,Read As,Note")), qPrintable(lines[0]));
    const QString material = name.isEmpty() ? QStringLiteral("Steel") : name;
    QVERIFY2(lines[1].endsWith(QLatin1Char(',') + material + QStringLiteral(",,")), qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(QLatin1Char(',') + material + QStringLiteral(",,")), qPrintable(lines[2]));
}

void TestMenus::customMaterialRefusesWithItsReason_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    const QString density = QStringLiteral(" Between 0.01 and 0.5 lb/in\u00b3.");
    const QString modulus = QStringLiteral(" Between 1 and 60 \u00d7 10\u2076 psi.");
    QTest::newRow("density 0") << QByteArray("materialDensity") << "0" << "Must be more than 0." + density;
    QTest::newRow("negative density") << QByteArray("materialDensity") << "-0.28" << "Must be more than 0." + density;
    QTest::newRow("density abc") << QByteArray("materialDensity") << "abc" << "\"abc\" is not a number.";
    QTest::newRow("density 1e308") << QByteArray("materialDensity") << "1e308" << "Out of range." + density;
    QTest::newRow("density 0.6") << QByteArray("materialDensity") << "0.6" << "Out of range." + density;
    QTest::newRow("modulus 0") << QByteArray("materialModulus") << "0" << "Must be more than 0." + modulus;
    QTest::newRow("negative modulus") << QByteArray("materialModulus") << "-29" << "Must be more than 0." + modulus;
    QTest::newRow("modulus abc") << QByteArray("materialModulus") << "abc" << "\"abc\" is not a number.";
    QTest::newRow("modulus 1e308") << QByteArray("materialModulus") << "1e308" << "Out of range." + modulus;
    QTest::newRow("name of a listed one") << QByteArray("materialName") << "4140 CHROME-MOLY"
                                          << "A material of this name is offered already.";
    // The table's file holds a control as its picture and reads a picture
    // back as the control: a name with one would not find its rows again.
    const QString pictures = QStringLiteral("No control pictures (\u2400 to \u2426, U+2400 to U+2426).");
    QTest::newRow("name with U+2400, the picture of NUL") << QByteArray("materialName") << "Alloy \u2400" << pictures;
    QTest::newRow("name with U+241F, the picture of US") << QByteArray("materialName") << "\u241f Alloy" << pictures;
    QTest::newRow("name with U+2420, the picture of a space")
        << QByteArray("materialName") << "Alloy\u2420" << pictures;
    QTest::newRow("name with U+2421, the picture of DEL") << QByteArray("materialName") << "Al\u2421loy" << pictures;
    QTest::newRow("name with U+2424, the picture of a new line")
        << QByteArray("materialName") << "Alloy \u2424" << pictures;
    QTest::newRow("name with U+2426, the last picture") << QByteArray("materialName") << "Alloy \u2426" << pictures;
    QTest::newRow("name with a pasted tab") << QByteArray("materialName") << "Alloy\t7" << "No control characters.";
    QTest::newRow("name with a pasted DEL") << QByteArray("materialName") << "Alloy \x7f" << "No control characters.";
    QTest::newRow("name with a pasted C1 control, U+0085")
        << QByteArray("materialName") << "Alloy \u0085" << "No control characters.";
}

void TestMenus::customMaterialRefusesWithItsReason()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const FormSnapshot before = FormSnapshot::of(*m_form);
    FieldsDialogDriver driver([&](QDialog &dialog) {
        typeInto(dialog, "materialName", QStringLiteral("Wrap"));
        typeInto(dialog, "materialDensity", QStringLiteral("0.065"));
        typeInto(dialog, "materialModulus", QStringLiteral("12"));
        QVERIFY(okOf(dialog) && okOf(dialog)->isEnabled());
        enterInto(dialog, field.constData(), typed);
        QCOMPARE(reasonOf(dialog, field.constData()), reason);
        // The other fields stay fine, and OK is not offered.
        for (const char *other : {"materialName", "materialDensity", "materialModulus"})
            if (field != other)
                QCOMPARE(reasonOf(dialog, other), QString());
        QVERIFY(!okOf(dialog)->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        dialog.reject();
    });
    chooseInBarrel(Qt::Key_M, QStringLiteral("&Custom\u2026"));
    QTRY_VERIFY(driver.done() || !driver.fault().isEmpty());
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
    QVERIFY(FormSnapshot::of(*m_form) == before);
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{"Steel (0.276 lb/in\u00b3)"});
    QVERIFY(!QFile::exists(settingsFile()));
}

void TestMenus::customMaterialIsUsedAndKept()
{
    FieldsDialogDriver driver([](QDialog &dialog) {
        typeInto(dialog, "materialName", QStringLiteral("Carbon wrap"));
        typeInto(dialog, "materialDensity", QStringLiteral("0.065"));
        typeInto(dialog, "materialModulus", QStringLiteral("12"));
        QTest::mouseClick(okOf(dialog), Qt::LeftButton);
    });
    chooseInBarrel(Qt::Key_M, QStringLiteral("&Custom\u2026"));
    QTRY_VERIFY(driver.done());
    // The item is made from the three typed values: the density as typed, the modulus with one
    // decimal, so "12" is shown as 12.0.
    const QString shown = QStringLiteral("Carbon wrap (0.065 lb/in\u00b3, E 12.0 \u00d7 10\u2076 psi)");
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{shown});
    QVERIFY(window()->windowTitle().endsWith(QStringLiteral("Quellmark \u2014 Carbon wrap")));
    // 5.1806... lb of steel at 0.276 weighs 1.2201 lb at 0.065; 0.0019244 in
    // at 29.0e6 psi bends 0.0046507 in at 12e6.
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 1.22 lbs."));
    QCOMPARE(read("stiffnessText"), QStringLiteral(" 0.004651 in"));

    // The list entry and the choice can now come only from what the first form stored, and the
    // weight below shows that the density came back with the name.
    restart();
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{shown});
    QVERIFY(window()->windowTitle().endsWith(QStringLiteral("Quellmark \u2014 Carbon wrap")));
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 1.22 lbs."));
}

void TestMenus::customMaterialNameComesBackWithItsRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Alloy 7");
    QTest::newRow("a comma and quotes") << QStringLiteral("Alloy \"7\", aged");
    QTest::newRow("starts as a formula would") << QStringLiteral("=Alloy+7");
    QTest::newRow("starts with an apostrophe") << QStringLiteral("'Alloy");
    QTest::newRow("spaces around it") << QStringLiteral("  Alloy 7  ");
    QTest::newRow("the settings file's own characters") << QStringLiteral("a;b#c\\d=e[f]%g");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Legierung \u00e4\u00df \u00b1 \u03bc");
    QTest::newRow("U+2427, past the control pictures") << QStringLiteral("Alloy \u2427");
    QTest::newRow("U+23FF, before them") << QStringLiteral("Alloy \u23ff");
}

// A name the dialog takes comes back through a restart with the rows made
// with it: the settings keep the material, the kept table finds it again
// for every row, and nothing is told.
void TestMenus::customMaterialNameComesBackWithItsRows()
{
    QFETCH(QString, name);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restoreData = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataBefore); });
    const auto startKeeping = [this] {
        delete m_form;
        m_form = new CalcForm;
        if (!m_form->Create(nullptr))
            return false;
        m_form->StartKeepingTable();
        return showInFront(*m_form) && QTest::qWaitFor([this] { return m_form->KeptTableRestored(); }, 10000);
    };
    QVERIFY(startKeeping());
    MessageReader messages;
    FieldsDialogDriver driver([&](QDialog &dialog) {
        enterInto(dialog, "materialName", name);
        typeInto(dialog, "materialDensity", QStringLiteral("0.065"));
        typeInto(dialog, "materialModulus", QStringLiteral("12"));
        QCOMPARE(reasonOf(dialog, "materialName"), QString());
        QTest::mouseClick(okOf(dialog), Qt::LeftButton);
    });
    chooseInBarrel(Qt::Key_M, QStringLiteral("&Custom\u2026"));
    QTRY_VERIFY(driver.done() || !driver.fault().isEmpty());
    QVERIFY2(driver.fault().isEmpty(), qPrintable(driver.fault()));
    const QString caption = QStringLiteral("Quellmark \u2014 ") + name;
    QVERIFY2(window()->windowTitle().endsWith(caption), qPrintable(window()->windowTitle()));
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    const QString kept = data.filePath("barrel-weight-calculator/table");
    const auto keptLines = [&kept] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("\r\n") : -1;
    };
    // The header and a line a row, written behind the clicks.
    QTRY_COMPARE(keptLines(), 3);

    QVERIFY(startKeeping());
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QVERIFY2(window()->windowTitle().endsWith(caption), qPrintable(window()->windowTitle()));
    QVERIFY(!QFile::exists(kept + QStringLiteral(".unreadable")));
    QCoreApplication::processEvents();
    QCOMPARE(messages.texts(), QStringList());
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 1.22 lbs."));
}

void TestMenus::metricShowsTheInitialFormInMillimetres()
{
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    const FormSnapshot before = FormSnapshot::of(*m_form);
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
    // The same values shown in mm and kg: no chain ran, no row was added,
    // no member changed.
    const FormSnapshot after = FormSnapshot::of(*m_form);
    // Rows already in the list keep their text when the units change; the figures in the boxes are
    // what is shown anew.
    QCOMPARE(after.rows, before.rows);
    QVERIFY(after.numbers == before.numbers);
    // Lengths are inches times 25.4 with two decimals: 27.0 gives 685.80, .308 gives 7.82, and
    // .825 gives 20.955, shown as 20.95. The number of flutes has no unit and stays 6. 5.1806 lb
    // is 2.35 kg, and 0.0019244 in is 0.04888 mm.
    QCOMPARE(boxTexts(), (QStringList{"685.80", "7.82", "25.40", "127.00", "482.60", "25.40", "30.48", "20.95", "6",
                                      "5.56", "3.17", "457.20", " 2.35 kg", "  0.30 kg", " 0.04888 mm"}));
    QCOMPARE(window()->windowTitle(), QStringLiteral("Barrel Weight Calculator                  Quellmark"));

    // Computed in mm from boxes nobody edited: the same barrel.
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 2.35 kg"));
    QCOMPARE(read("stiffnessText"), QStringLiteral(" 0.04888 mm"));
    QCOMPARE(read("FluteWeightText"), QStringLiteral("  0.30 kg"));
    QCOMPARE(QString::fromStdString(m_form->BarrelList->GetString(1).str()),
             QStringLiteral("......Weight  =  2.35 kg........685.80     25.40       127.00        482.60"
                            "                     25.40     30.48    20.95     457.20     5.56     3.17    0.04888"));
    const QStringList csv = QString::fromStdString(m_form->TableText(true)).split(QStringLiteral("\r\n"));
    QVERIFY2(csv[0].startsWith(QStringLiteral("Barrel Length (mm),Bore Size (mm),")), qPrintable(csv[0]));
    QVERIFY2(csv[0].contains(QStringLiteral("Barrel Weight (kg),Flute Weight (kg),Deflection (mm)")), qPrintable(csv[0]));
    // The row computed in inches is given in the table's units too.
    QVERIFY2(csv[1].startsWith(QStringLiteral("685.80,7.82,25.40,127.00,482.60,")), qPrintable(csv[1]));
    // The flute weight of this unfluted row is 0.00, although the flute box on the form shows 0.30
    // kg.
    QVERIFY2(csv[1].contains(QStringLiteral(",no,2.35,0.00,0.04888,")), qPrintable(csv[1]));
    QVERIFY2(csv[2].startsWith(QStringLiteral("685.80,7.82,25.40,127.00,482.60,")), qPrintable(csv[2]));
}

void TestMenus::hundredRoundTripsLeaveEveryBoxAsItWas()
{
    click("hunterTaperOption");
    const QStringList inches = boxTexts();
    const int rows = m_form->BarrelList->GetCount();
    QStringList metric;
    for (int trip = 0; trip < 100; ++trip) {
        chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
        // The first trip's texts become the measure for the other 99, so a drift of even one last
        // digit in either unit system shows up.
        if (trip == 0)
            metric = boxTexts();
        QCOMPARE(boxTexts(), metric);
        chooseInBarrel(Qt::Key_U, QStringLiteral("&Inches and pounds"));
        QCOMPARE(boxTexts(), inches);
    }
    // The count was taken after the group had added its own row, so equality means that 200
    // changes of units added none.
    QCOMPARE(m_form->BarrelList->GetCount(), rows);

    // A box typed in mm comes back to its own text after a trip through inches.
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
    auto *bore = item<QLineEdit>("textBoreSize");
    bore->selectAll();
    QTest::keyClicks(bore, QStringLiteral("7.62"));
    for (int trip = 0; trip < 100; ++trip) {
        chooseInBarrel(Qt::Key_U, QStringLiteral("&Inches and pounds"));
        // 7.62 / 25.4 is 0.3, shown without trailing zeros. The metric text must then return as
        // typed, "7.62", and not as a newly formatted number.
        QCOMPARE(read("textBoreSize"), QStringLiteral("0.3"));
        chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
        QCOMPARE(read("textBoreSize"), QStringLiteral("7.62"));
    }
}

void TestMenus::metricBoxesAreReadInMillimetres()
{
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
    // 127 mm of cylinder is the template's 5.0 in; a taper of 482.6 mm its
    // 19.0 in; typed, they are read as millimetres.
    for (const char *name : {"textCylLength", "textTaperLength"}) {
        auto *box = item<QLineEdit>(name);
        box->selectAll();
        // Nothing is clicked before the boxes below are read, so the typing itself has to run the
        // chains that update the other lengths and the muzzle.
        QTest::keyClicks(box, QString::fromLatin1(name) == QLatin1String("textCylLength") ? "127" : "482.6");
    }
    // The chains keep the barrel length in mm: 127 + 482.6 = 609.6 mm (24.0 in).
    QCOMPARE(read("textBarrelLength"), QStringLiteral("609.60"));
    QCOMPARE(read("textFluteLength"), QStringLiteral("609.60"));
    // With no barrel group chosen the taper rate is 0, so the barrel-length
    // chain gives the muzzle the cylinder's 1.20 in.
    QCOMPARE(read("textMuzDiameter"), QStringLiteral("30.48"));
    click("ComputeBarrelWeight");
    // A 24 in barrel of 1.20 in throughout but its 1.00 in tenon, bored .308:
    // 6.9027 lb, 3.1310 kg; it bends 0.001568 in, 0.03982 mm.
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 3.13 kg"));
    QCOMPARE(read("stiffnessText"), QStringLiteral(" 0.03982 mm"));
}

void TestMenus::decimalCommaIsReadWhenTurnedOn()
{
    auto *thread = item<QLineEdit>("textThreadLength");
    thread->selectAll();
    QTest::keyClicks(thread, QStringLiteral("1,5"));
    click("ComputeBarrelWeight");
    // Read as 1, and marked for it.
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 5.18 lbs."));
    QVERIFY(!thread->toolTip().isEmpty());

    chooseInBarrel(Qt::Key_U, QStringLiteral("&Read ',' as decimal point"));
    click("ComputeBarrelWeight");
    // 1.5 in of tenon: half an inch of 1.20 in cylinder (0.5655 in^3) becomes
    // 1.00 in thread (0.3927 in^3): 0.0477 lb less, 5.13 lb, written with
    // the comma it is read with.
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 5,13 lbs."));
    QVERIFY(thread->toolTip().isEmpty());
    QCOMPARE(checkedIn(Qt::Key_U), (QStringList{"&Inches and pounds", "&Read ',' as decimal point"}));
}

// The title line is page line 2: "Quellmark", then 72 spaces and the date;
// a material and units other than the shop's steel in inches stand behind
// the company name. Each state is a start with its settings.
void TestMenus::pageTitleNamesMaterialAndUnits_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("title");
    QTest::newRow("the shop's steel in inches") << QByteArray() << "Quellmark";
    QTest::newRow("4140") << QByteArray("[General]\nmaterial=4140 chrome-moly\n") << "Quellmark, 4140 chrome-moly";
    QTest::newRow("4140 in mm") << QByteArray("[General]\nmaterial=4140 chrome-moly\nunits=millimetres-kilograms\n")
                                << "Quellmark, 4140 chrome-moly, millimetres and kilograms";
    QTest::newRow("steel in mm") << QByteArray("[General]\nmaterial=steel\nunits=millimetres-kilograms\n")
                                 << "Quellmark, millimetres and kilograms";
}

void TestMenus::pageTitleNamesMaterialAndUnits()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, title);
    // With empty settings no file is written, and the form that init() started serves as the case
    // of a first start.
    if (!settings.isEmpty()) {
        QVERIFY(QDir().mkpath(m_settingsDir));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        // Closed before the restart, so the bytes are on disk when the new form reads them.
        file.close();
        restart();
    }
    // The page is built before the dialog is asked, which is answered Cancel
    // here without being shown.
    WPrintDialog::SetAnswerForTests([] { return false; });
    click("buttonPrint");
    WPrintDialog::SetAnswerForTests(nullptr);
    const QStringList lines =
        QString::fromStdString(m_form->pageText.str()).split(QRegularExpression(QStringLiteral("\\r|\\n")));
    // 78 is the 72 spaces plus the 6 characters of "Date: ". For "Quellmark" that compares the
    // first 87 characters and stops just before the date, which changes from day to day. A page
    // with too few lines gives an empty string and fails the comparison.
    QCOMPARE(lines.value(2).left(title.size() + 78), title + QString(72, QLatin1Char(' ')) + "Date: ");
}

void TestMenus::settingsSurviveARestart()
{
    chooseInBarrel(Qt::Key_M, QStringLiteral("4140 chrome-moly (0.284 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)"));
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Millimetres and kilograms"));
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Read ',' as decimal point"));
    QVERIFY(QFile::exists(settingsFile()));
    restart();
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{"4140 chrome-moly (0.284 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)"});
    QCOMPARE(checkedIn(Qt::Key_U), (QStringList{"&Millimetres and kilograms", "&Read ',' as decimal point"}));
    QVERIFY(window()->windowTitle().endsWith(QStringLiteral("Quellmark \u2014 4140 chrome-moly")));
    // Written with the decimal comma the user reads.
    QCOMPARE(read("textBarrelLength"), QStringLiteral("685,80"));
    QCOMPARE(read("textNumFlutes"), QStringLiteral("6"));
    click("ComputeBarrelWeight");
    // 5.3308 lb, 0.001879 in: 2.42 kg, 0.04773 mm.
    QCOMPARE(read("BarrelWeightText"), QStringLiteral(" 2,42 kg"));
    QCOMPARE(read("stiffnessText"), QStringLiteral(" 0,04773 mm"));
    // Back to inches: the template's texts, to the character.
    chooseInBarrel(Qt::Key_U, QStringLiteral("&Inches and pounds"));
    QCOMPARE(read("textBoreSize"), QStringLiteral(".308"));
    QCOMPARE(read("textMuzDiameter"), QStringLiteral(".825"));
}

void TestMenus::damagedSettingsGiveTheDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    // The length is given because the data contains zero bytes; without it QByteArray would stop
    // at the first of them.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    // The units line is valid by itself, yet the test expects inches: one unusable value makes the
    // whole file count as unreadable.
    QTest::newRow("unknown material") << QByteArray("[General]\nmaterial=unobtainium\nunits=millimetres-kilograms\n");
    QTest::newRow("unknown units") << QByteArray("[General]\nunits=furlongs\n");
    QTest::newRow("density out of range")
        << QByteArray("[General]\nmaterial=Lead\n[materials]\n1\\name=Lead\n1\\density=0.41e3\n1\\modulus=2\n");
    QTest::newRow("broken section") << QByteArray("[General\nmaterial=4140 chrome-moly\n");
}

void TestMenus::damagedSettingsGiveTheDefaults()
{
    QFETCH(QByteArray, content);
    // The form from init() is removed before the file is written, so it cannot touch the file
    // afterwards. The pointer is cleared because a check may fail before the next form exists, and
    // cleanup() would then delete it again.
    delete m_form;
    m_form = nullptr;
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Begun just before the start, so the text holds what this one start says. One line end means
    // one message, however many values in the file are bad.
    StderrCapture err;
    QVERIFY(startForm());
    const QString said = err.text();
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    QVERIFY2(said.contains(QStringLiteral("could not be read; the defaults are used")), qPrintable(said));
    QCOMPARE(window()->windowTitle(), QStringLiteral("Barrel Weight Calculator                  Quellmark"));
    QCOMPARE(checkedIn(Qt::Key_M), QStringList{"Steel (0.276 lb/in\u00b3)"});
    QCOMPARE(checkedIn(Qt::Key_U), QStringList{"&Inches and pounds"});
    QCOMPARE(read("textBarrelLength"), QStringLiteral("27.0"));
    // Left as it was until the user chooses something.
    QFile again(settingsFile());
    QVERIFY(again.open(QIODevice::ReadOnly));
    // Compared byte for byte after the submenus have been opened and closed, so neither the failed
    // reading nor looking at the menus may rewrite the user's file.
    QCOMPARE(again.readAll(), content);
}

void TestMenus::outsizedSettingsAreNotRead_data()
{
    QTest::addColumn<qint64>("size"); // the file's size, its settings first
    QTest::addColumn<bool>("read");
    QTest::newRow("200 MB, sparse: not read, the defaults") << qint64(200) * 1000 * 1000 << false;
    QTest::newRow("1 MiB and a byte: not read") << qint64(1024 * 1024 + 1) << false;
    QTest::newRow("1 MiB exactly: read") << qint64(1024 * 1024) << true;
}

// A settings file far larger than settings are is damage: it is not read
// (so the start does not wait on it), the defaults are used with one line
// saying so, and the file stays as it is until the user chooses again.
void TestMenus::outsizedSettingsAreNotRead()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    delete m_form;
    m_form = nullptr;
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray settings = "[General]\nmaterial=4140 chrome-moly\n";
        file.write(settings);
        // A comment line up to the size; the 200 MB file is a hole after it.
        const qint64 filled = size > 2 * 1024 * 1024 ? qint64(0) : size - settings.size() - 1;
        if (filled > 0)
            file.write(";" + QByteArray(filled - 1, 'x') + "\n");
        QVERIFY(file.resize(size));
    }
    StderrCapture err;
    QVERIFY(startForm());
    const QString said = err.text();
    if (read) {
        QCOMPARE(said, QString());
        QCOMPARE(checkedIn(Qt::Key_M), QStringList{"4140 chrome-moly (0.284 lb/in\u00b3, E 29.7 \u00d7 10\u2076 psi)"});
    } else {
        QCOMPARE(said, u"barrel-weight-calculator: the settings in \""_s + settingsFile()
                           + u"\" could not be read: the file is larger than 1 MiB, which settings never are; the "
                             "defaults are used\n"_s);
        QCOMPARE(checkedIn(Qt::Key_M), QStringList{"Steel (0.276 lb/in\u00b3)"});
    }
    QCOMPARE(QFileInfo(settingsFile()).size(), size);
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
