#include "WExeApplication.h"

#include <QApplication>
#include <QIcon>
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
    ApplyDesktopIdentity();

    WApplicationEventData record;
    StartEvent.Raise(this, &record);
    if (!record.abort)
        RunEvent.Raise(this, &record);
    EndEvent.Raise(this, &record);

    // Windows destroyed in the last moments of the loop are freed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return record.exitCode;
}

void WExeApplication::ApplyDesktopIdentity() const
{
    // Given as the application name, which the display name falls back to:
    // a display name set as such is appended by the toolkit to every window
    // title, and the windows keep their captions exactly as they are.
    if (!m_displayName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(m_displayName));
    if (!m_desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(m_desktopFileName));
    // An SVG icon needs the toolkit's SVG icon engine at run time; without it
    // the windows simply have no icon of their own.
    if (!m_iconResource.empty())
        QApplication::setWindowIcon(QIcon(QString::fromStdString(m_iconResource)));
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
