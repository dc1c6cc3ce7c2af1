#include "WExeApplication.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>

int WExeApplication::Run(int &argc, char **argv)
{
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance())
        ownApp = std::make_unique<QApplication>(argc, argv);
    // The quit request is the one way out of the loop.
    QApplication::setQuitOnLastWindowClosed(false);

    WApplicationEventData record;
    StartEvent.Raise(this, &record);
    if (!record.abort)
        RunEvent.Raise(this, &record);
    EndEvent.Raise(this, &record);

    // Windows destroyed in the last moments of the loop are freed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return record.exitCode;
}

int WExeApplication::RunMessageLoop()
{
    return QCoreApplication::exec();
}

void WExeApplication::Quit(int code)
{
    // A queued call always lands on the thread that owns the application
    // object, whichever thread asks.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
