#include "WSingleInstance.h"

#include "QtSupport.h"
#include "SingleInstanceChannel.h"
#include "WWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>

struct WSingleInstance::Private {
    std::unique_ptr<wqt::single::Listener> listener;
};

WSingleInstance::WSingleInstance() : d(std::make_unique<Private>()) {}

WSingleInstance::~WSingleInstance() { End(); }

WString WSingleInstance::ServerName(std::string_view program, const WString &dataFolder)
{
    // The user, the display and the data folder, hashed: a name of fixed
    // length, whatever the folder's.
    QByteArray key;
    for (const char *variable : {"USER", "USERNAME", "DISPLAY", "WAYLAND_DISPLAY"})
        key += qgetenv(variable) + '\n';
    key += QDir::cleanPath(wqt::toQString(dataFolder)).toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    const QString name = QString::fromUtf8(program.data(), qsizetype(program.size())) + QLatin1Char('-') + hash;
#ifdef Q_OS_WIN
    // A pipe's name: the toolkit puts it under \\.\pipe\.
    return wqt::fromQString(name);
#else
    // A socket in the user's runtime folder, which only the user may enter.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return wqt::fromQString(runtime.isEmpty() ? QDir::tempPath() + QLatin1Char('/') + name
                                              : runtime + QLatin1Char('/') + name);
#endif
}

WSingleInstance::Start WSingleInstance::Begin(std::string_view program, const WString &dataFolder, int waitMs)
{
    using namespace wqt::single;
    End();
    const QString name = wqt::toQString(ServerName(program, dataFolder));
    const auto answered = [](Call called) { return called == Call::answered ? Start::answered : Start::alone; };
    Call called = call(name, waitMs);
    if (called != Call::nobody)
        return answered(called);
    const auto raise = [this] {
        WEventData record;
        CalledEvent.Raise(this, &record);
    };
    Listened listened = Listened::failed;
    d->listener = listen(name, raise, listened);
    if (listened == Listened::inUse) {
        // A copy may have begun listening a moment ago; otherwise the name
        // is what a copy that ended without closing it left behind.
        called = call(name, waitMs);
        if (called != Call::nobody)
            return answered(called);
        removeLeftOver(name);
        d->listener = listen(name, raise, listened);
    }
    return d->listener ? Start::first : Start::alone;
}

void WSingleInstance::End() { d->listener.reset(); }

bool WSingleInstance::Listening() const { return d->listener != nullptr; }

void WSingleInstance::BringForward(WWindow &window)
{
    QWidget *widget = window.GetWidget();
    if (!widget)
        return;
    widget = widget->window();
    if (widget->isMinimized())
        widget->showNormal();
    else
        widget->show();
    widget->raise();
    widget->activateWindow();
}
