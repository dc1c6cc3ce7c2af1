#include "WSingleInstance.h"

#include "QtSupport.h"
#include "WWindow.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace {

// What a later start sends, and what the first answers once it came forward.
constexpr char callLine[] = "forward\n";
constexpr char answerLine[] = "ok\n";

enum class Call { nobody, answered, silent };

// Asks the copy listening on `name` to come forward: nobody listens, it
// came forward, or it took the call but did not answer in time.
Call call(const QString &name, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Call::nobody;
    socket.write(callLine);
    QByteArray answer;
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    return answer == answerLine ? Call::answered : Call::silent;
}

} // namespace

struct WSingleInstance::Private {
    QPointer<QLocalServer> server;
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
    return wqt::fromQString(runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name);
#endif
}

WSingleInstance::Start WSingleInstance::Begin(std::string_view program, const WString &dataFolder, int waitMs)
{
    End();
    const QString name = wqt::toQString(ServerName(program, dataFolder));
    Call called = call(name, waitMs);
    if (called != Call::nobody)
        return called == Call::answered ? Start::answered : Start::alone;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(name);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        // A copy may have begun listening a moment ago; otherwise the name
        // is what a copy that ended without closing it left behind.
        called = call(name, waitMs);
        if (called != Call::nobody)
            return called == Call::answered ? Start::answered : Start::alone;
        QLocalServer::removeServer(name);
        listening = server->listen(name);
    }
    if (!listening)
        return Start::alone;
    d->server = server.release();
    QLocalServer *listener = d->server;
    QObject::connect(listener, &QLocalServer::newConnection, listener, [this, listener] {
        while (QLocalSocket *socket = listener->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine();
                if (line != callLine) {
                    socket->abort();
                    return;
                }
                WEventData record;
                CalledEvent.Raise(this, &record);
                socket->write(answerLine);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
    return Start::first;
}

void WSingleInstance::End()
{
    if (d->server) {
        d->server->close();
        delete d->server.data();
    }
}

bool WSingleInstance::Listening() const { return d->server && d->server->isListening(); }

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
