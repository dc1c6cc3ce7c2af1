// The application's run from start to exit code, through the one static
// application object: the order of the three application events, the exit
// code of a normal close, the path of a form that cannot be created, and the
// built program started where it can open no display.
#include "ApplicationClass.h"
#include "CalcForm.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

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
    void aFormThatCannotBeCreatedExitsWithMinusOne();
    void noDisplayIsOneLineAndMinusOne_data();
    void noDisplayIsOneLineAndMinusOne();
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

QTEST_MAIN(TestApp)
#include "tst_app.moc"
