// The application's run from start to exit code, through the one static
// application object: the order of the three application events, the exit
// code of a normal close, the path of a form that cannot be created, and the
// built program started where it can open no display, and the character
// type the toolkit is handed.
#include "ApplicationClass.h"
#include "CalcForm.h"
#include "ChildRow.h"
#include "FormDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#ifndef Q_OS_WIN
#include <langinfo.h>
#include <pwd.h>
#include <unistd.h>
#endif
#include <optional>
#include <string>
#include <vector>

namespace {

// Listens to the application events in front of the application's own
// handlers; it never handles them, so those still run.
struct Observer : WObject {
    std::vector<std::string> events;
    bool formExistedAtEnd = false;
    bool controlsGoneAtEnd = false;

    bool start(WObject *, WEventData *)
    {
        events.push_back("start");
        return false;
    }
    bool run(WObject *, WEventData *)
    {
        events.push_back("run");
        // Close the window once the message loop runs, as the user would.
        QTimer::singleShot(0, [] {
            if (mainForm && mainForm->GetWidget())
                mainForm->GetWidget()->close();
        });
        return false;
    }
    bool end(WObject *, WEventData *)
    {
        events.push_back("end");
        formExistedAtEnd = mainForm != nullptr;
        controlsGoneAtEnd = mainForm && !mainForm->IsWindow() && !mainForm->textBarrelLength &&
                            !mainForm->printDialog && !mainForm->buttonPrint;
        return false;
    }

    // Puts the observer's handlers first, keeping the application's after.
    void attach(ApplicationClass &app)
    {
        app.StartEvent.Disconnect(&app, &ApplicationClass::ApplicationClass_Start);
        app.RunEvent.Disconnect(&app, &ApplicationClass::ApplicationClass_Run);
        app.EndEvent.Disconnect(&app, &ApplicationClass::ApplicationClass_End);
        app.StartEvent.Connect(this, &Observer::start);
        app.RunEvent.Connect(this, &Observer::run);
        app.EndEvent.Connect(this, &Observer::end);
        app.StartEvent.Connect(&app, &ApplicationClass::ApplicationClass_Start);
        app.RunEvent.Connect(&app, &ApplicationClass::ApplicationClass_Run);
        app.EndEvent.Connect(&app, &ApplicationClass::ApplicationClass_End);
    }
    void detach(ApplicationClass &app)
    {
        app.StartEvent.Disconnect(this, &Observer::start);
        app.RunEvent.Disconnect(this, &Observer::run);
        app.EndEvent.Disconnect(this, &Observer::end);
    }
};

// Runs the program's own start; once the window is up, waits for the table
// an earlier run kept to come back, optionally clicks Compute Barrel Weight,
// reads the list and closes the window.
struct TableRun : WObject {
    bool compute = false;
    bool restored = false;
    QStringList rows;
    bool run(WObject *, WEventData *)
    {
        QTimer::singleShot(0, [this] {
            if (!mainForm || !mainForm->GetWidget())
                return;
            restored = QTest::qWaitFor([] { return mainForm->KeptTableRestored(); }, 10000);
            if (compute)
                QTest::mouseClick(mainForm->GetWidget()->findChild<QWidget *>("ComputeBarrelWeight"), Qt::LeftButton);
            for (int i = 0; i < mainForm->BarrelList->GetCount(); ++i)
                rows << QString::fromStdString(mainForm->BarrelList->GetString(i).str());
            mainForm->GetWidget()->close();
        });
        return false;
    }
    int runApplication(ApplicationClass &app)
    {
        app.RunEvent.Disconnect(&app, &ApplicationClass::ApplicationClass_Run);
        app.RunEvent.Connect(this, &TableRun::run);
        app.RunEvent.Connect(&app, &ApplicationClass::ApplicationClass_Run);
        int argc = 1;
        char name[] = "tst_app";
        char *argv[] = {name, nullptr};
        const int code = app.Run(argc, argv);
        app.RunEvent.Disconnect(this, &TableRun::run);
        return code;
    }
};

int runApplication(Observer &observer)
{
    observer.attach(theApplication);
    int argc = 1;
    char name[] = "tst_app";
    char *argv[] = {name, nullptr};
    const int code = theApplication.Run(argc, argv);
    observer.detach(theApplication);
    return code;
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowExitsWithZero();
    void theNextRunFindsTheTable();
    void aFormThatCannotBeCreatedExitsWithMinusOne();
    void noDisplayIsOneLineAndMinusOne_data();
    void noDisplayIsOneLineAndMinusOne();
    void foldersFollowTheXdgRule_data();
    void foldersFollowTheXdgRule();
    void characterTypeIsUtf8AndNothingElseChanges_data();
    void characterTypeIsUtf8AndNothingElseChanges();
};

void TestApp::closingTheWindowExitsWithZero()
{
    Observer observer;
    QCOMPARE(runApplication(observer), 0);
    QCOMPARE(observer.events, (std::vector<std::string>{"start", "run", "end"}));
    // Between the close and EndEvent the form object is there, its controls not.
    QVERIFY(observer.formExistedAtEnd);
    QVERIFY(observer.controlsGoneAtEnd);
    QVERIFY(mainForm == nullptr);
}

// The program's start keeps the table in the user's data folder: a first
// run on a fresh one starts empty, the next finds the row the first added.
void TestApp::theNextRunFindsTheTable()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", before); });
    QStringList seen;
    for (const bool compute : {true, false}) {
        TableRun run;
        run.compute = compute;
        QCOMPARE(run.runApplication(theApplication), 0);
        QVERIFY(run.restored);
        QCOMPARE(run.rows.size(), 1);
        seen << run.rows;
    }
    QCOMPARE(seen[0], seen[1]);
    QVERIFY(QFile::exists(home.filePath("barrel-weight-calculator/table")));
}

void TestApp::aFormThatCannotBeCreatedExitsWithMinusOne()
{
    // Without its template the form's window cannot be built.
    QVERIFY(QFile::exists(QStringLiteral(":/dialogs/ID_CalcForm.json")));
    Q_CLEANUP_RESOURCE(dialogs);
    Observer observer;
    const int code = runApplication(observer);
    Q_INIT_RESOURCE(dialogs);
    QCOMPARE(code, -1);
    QCOMPARE(observer.events, (std::vector<std::string>{"start", "end"}));
    QVERIFY(!observer.formExistedAtEnd);
    QVERIFY(mainForm == nullptr);
}

void TestApp::noDisplayIsOneLineAndMinusOne_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");  // DISPLAY; empty: not set
    QTest::addColumn<QString>("reason");
    QTest::newRow("no display, default platform") << "" << "" << "DISPLAY is not set";
    QTest::newRow("no display, X named") << "xcb" << "" << "DISPLAY is not set";
    // A display number no server can have.
    QTest::newRow("display that is not there") << "xcb" << ":65000" << "could not connect to display :65000";
    QTest::newRow("platform that does not exist")
        << "no-such-platform" << "" << "Could not find the Qt platform plugin \"no-such-platform\" in \"\"";
}

void TestApp::noDisplayIsOneLineAndMinusOne()
{
#ifdef Q_OS_WIN
    // Windows has no display to be missing, and the toolkit tells of a
    // platform that cannot start in a message box of its own, which waits
    // for the user.
    QSKIP("no display to be missing on Windows");
#endif
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, reason);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BWC_PROGRAM), {});
    QVERIFY(program.waitForFinished(30000));
    // An exit, not a crash: -1 as the shell sees it.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 255);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("barrel-weight-calculator: cannot open a display (%1)\n").arg(reason));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

namespace {

// Set in the child that runs a row of foldersFollowTheXdgRule: the folder
// the parent made for the row, or "-" for none.
const char *const folderChildVariable = "BWC_APP_FOLDERS_ROW";

} // namespace

void TestApp::foldersFollowTheXdgRule_data()
{
    // HOME, XDG_DATA_HOME, XDG_CONFIG_HOME as the child finds them ("unset":
    // not set; <dir>: the row's folder), the user it runs as (0: the test's),
    // where the table and the settings go (empty: nowhere), and what the
    // first start says.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("told");
    const QString table = QStringLiteral("/barrel-weight-calculator/table");
    const QString settings = QStringLiteral("/quellmark/barrel-weight-calculator.ini");
    QTest::newRow("relative XDG_DATA_HOME and XDG_CONFIG_HOME: the folders under HOME")
        << "<dir>/home" << "data" << "config" << 0u << "<dir>/home/.local/share" + table
        << "<dir>/home/.config" + settings << QStringList();
    QTest::newRow("XDG_DATA_HOME and XDG_CONFIG_HOME as whole paths: there")
        << "<dir>/home" << "<dir>/data" << "<dir>/config" << 0u << "<dir>/data" + table << "<dir>/config" + settings
        << QStringList();
    QTest::newRow("no XDG variables: the folders under HOME")
        << "<dir>/home" << "unset" << "unset" << 0u << "<dir>/home/.local/share" + table
        << "<dir>/home/.config" + settings << QStringList();
    // The user nobody's home is a folder that does not exist and that user
    // cannot make: the first row's line shows where it was to go, and the
    // choice that cannot be saved says so.
    QTest::newRow("HOME unset: the password database's home")
        << "unset" << "data" << "unset" << 65534u << "" << ""
        << QStringList{"The table can no longer be kept in \"/nonexistent/.local/share" + table
                           + "\": its folder cannot be made. It stays in the window until the program ends.",
                       "The choice could not be saved in \"/nonexistent/.config" + settings
                           + "\": the file or its folder cannot be written. It holds until the program ends; the "
                             "next start has the choices saved before."};
    QTest::newRow("HOME unset and no user entry: no table, one message")
        << "unset" << "unset" << "unset" << 54321u << "" << ""
        << QStringList{"The table cannot be kept between runs: there is no home folder to keep it in (HOME is not "
                       "set, and the system names none for this user). The choices in the menus are not kept either."};
}

// The data and settings folders chosen at a start, in a child of the test's
// own with that environment: a relative XDG path is ignored, a HOME that is
// unset gives the password database's home, and with none at all the
// program runs without keeping anything, told once.
void TestApp::foldersFollowTheXdgRule()
{
#ifdef Q_OS_WIN
    QSKIP("HOME and the XDG variables mean nothing to the folders on Windows");
#else
    QFETCH(QString, home);
    QFETCH(QString, dataHome);
    QFETCH(QString, configHome);
    QFETCH(uint, uid);
    QFETCH(QString, table);
    QFETCH(QString, settings);
    QFETCH(QStringList, told);
    const QString rowFolder = qEnvironmentVariable(folderChildVariable);
    if (rowFolder.isEmpty()) {
        if (uid != 0) {
            if (::geteuid() != 0)
                QSKIP("starting a child as another user needs root");
            const passwd *entry = ::getpwuid(uid);
            if (uid == 65534u && (!entry || QString::fromLocal8Bit(entry->pw_dir) != "/nonexistent"
                                  || QFileInfo::exists("/nonexistent")))
                QSKIP("no user nobody with a home that does not exist here");
            if (uid != 65534u && entry)
                QSKIP("the user number the row takes for one with no entry has one here");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(folderChildVariable, uid != 0 ? QStringLiteral("-") : dir.path());
        rowInChild(environment, [uid] {
            // Another user, as a start by that user is.
            if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(90);
        });
        if (uid == 0)
            QVERIFY(QDir(dir.filePath("cwd")).isEmpty());
        return;
    }
    const auto inRow = [&rowFolder](QString text) { return text.replace(QStringLiteral("<dir>"), rowFolder); };
    const auto set = [&inRow](const char *name, const QString &value) {
        if (value == QLatin1String("unset"))
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(inRow(value)));
    };
    set("HOME", home);
    set("XDG_DATA_HOME", dataHome);
    set("XDG_CONFIG_HOME", configHome);
    // A relative folder would be made where the program was started.
    if (rowFolder != QLatin1String("-")) {
        QVERIFY(QDir().mkpath(rowFolder + QStringLiteral("/cwd")));
        QVERIFY(QDir::setCurrent(rowFolder + QStringLiteral("/cwd")));
    }
    MessageReader messages;
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    form.StartKeepingTable();
    QVERIFY(showInFront(form));
    QVERIFY(form.GetWidget()->findChild<QWidget *>("ComputeBarrelWeight"));
    QTest::mouseClick(form.GetWidget()->findChild<QWidget *>("ComputeBarrelWeight"), Qt::LeftButton);
    QCOMPARE(form.BarrelList->GetCount(), 1);
    // A choice writes the settings.
    for (QAction *action : form.GetWidget()->findChildren<QAction *>())
        if (action->text().remove('&') == QLatin1String("Read ',' as decimal point"))
            action->trigger();
    if (!told.isEmpty()) {
        // The table's line is written behind the click: in either order.
        const auto sorted = [](QStringList texts) {
            texts.sort();
            return texts;
        };
        QTRY_COMPARE(sorted(messages.texts()), sorted(told));
    } else {
        QTRY_VERIFY(QFile::exists(inRow(table)));
        QVERIFY(QFile::exists(inRow(settings)));
        QCOMPARE(messages.texts(), QStringList());
    }
#endif
}

namespace {

// The locale variables of the environment, cleared and set for one scope and
// put back afterwards together with the process's locale.
class LocaleEnvironmentScope {
public:
    static constexpr const char *variables[] = {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME",
                                                "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
                                                "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                                                "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG"};
    explicit LocaleEnvironmentScope(const QStringList &assignments) : m_locale(std::setlocale(LC_ALL, nullptr))
    {
        for (const char *name : variables) {
            const char *value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            qunsetenv(name);
        }
        for (const QString &assignment : assignments)
            qputenv(assignment.section(QLatin1Char('='), 0, 0).toUtf8().constData(),
                    assignment.section(QLatin1Char('='), 1).toUtf8());
    }
    ~LocaleEnvironmentScope()
    {
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(variables[i], QByteArray(m_saved[i]->c_str()));
            else
                qunsetenv(variables[i]);
        }
        std::setlocale(LC_ALL, m_locale.c_str());
    }
    LocaleEnvironmentScope(const LocaleEnvironmentScope &) = delete;
    LocaleEnvironmentScope &operator=(const LocaleEnvironmentScope &) = delete;

private:
    std::string m_locale;
    std::vector<std::optional<std::string>> m_saved;
};

[[maybe_unused]] QString category(int id) { return QString::fromLocal8Bit(std::setlocale(id, nullptr)); }

} // namespace

void TestApp::characterTypeIsUtf8AndNothingElseChanges_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("ctype");   // LC_CTYPE the toolkit then reads from the environment
    QTest::addColumn<QString>("numeric"); // LC_NUMERIC, LC_TIME and LC_MONETARY alike
    QTest::addColumn<bool>("allKept");    // LC_ALL left as it was
    QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << "C.UTF-8" << "C" << false;
    QTest::newRow("LANG=C") << QStringList{"LANG=C"} << "C.UTF-8" << "C" << true;
    QTest::newRow("nothing set") << QStringList{} << "C.UTF-8" << "C" << true;
    QTest::newRow("LC_ALL=POSIX over a German LANG")
        << QStringList{"LC_ALL=POSIX", "LANG=de_DE.UTF-8"} << "C.UTF-8" << "C" << false;
    QTest::newRow("LC_CTYPE=C, German numbers")
        << QStringList{"LC_CTYPE=C", "LANG=de_DE.UTF-8"} << "C.UTF-8" << "de_DE.UTF-8" << true;
    QTest::newRow("a locale the system lacks")
        << QStringList{"LANG=xx_NO.UTF-8"} << "C.UTF-8" << "C" << true;
    QTest::newRow("already UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << "C.UTF-8" << "C.UTF-8" << true;
    QTest::newRow("German, already UTF-8")
        << QStringList{"LC_ALL=de_DE.UTF-8"} << "de_DE.UTF-8" << "de_DE.UTF-8" << true;
}

void TestApp::characterTypeIsUtf8AndNothingElseChanges()
{
#ifdef Q_OS_WIN
    QSKIP("the character type of the POSIX locales; Windows programs speak UTF-16 to the system");
#else
    QFETCH(QStringList, environment);
    QFETCH(QString, ctype);
    QFETCH(QString, numeric);
    QFETCH(bool, allKept);
    const LocaleEnvironmentScope scope(environment);
    if (environment.join(QLatin1Char(' ')).contains(QLatin1String("de_DE")) &&
        !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no de_DE.UTF-8 locale on this machine");
    const char *all = std::getenv("LC_ALL");
    const QByteArray allBefore = all ? QByteArray(all) : QByteArray();

    WExeApplication::UseUtf8CharacterType();
    // What the toolkit does when it starts: the locale from the environment.
    QVERIFY(std::setlocale(LC_ALL, "") != nullptr);
    QCOMPARE(QString::fromLatin1(nl_langinfo(CODESET)), QStringLiteral("UTF-8"));
    QCOMPARE(category(LC_CTYPE), ctype);
    for (const int id : {LC_NUMERIC, LC_TIME, LC_MONETARY})
        QCOMPARE(category(id), numeric);
    all = std::getenv("LC_ALL");
    QCOMPARE(all ? QByteArray(all) : QByteArray(), allKept ? allBefore : QByteArray());
#endif
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
