/*
 * Carries both ends of the channel over Qt's local sockets. call() connects, sends the call line
 * and gathers the answer, all against one deadline and without an event loop. listen() hands back
 * a PipeListener whose server works through signals: a connection is read until a full line is
 * there, and the right line runs the callback, is answered and then disconnected. Those signals
 * need a running event loop.
 */
#include "SingleInstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace wqt::single {

Call call(const QString &name, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    // Any failure to connect, a timeout included, counts as nobody.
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

namespace {

class PipeListener final : public Listener {
public:
    explicit PipeListener(std::function<void()> called) : m_called(std::move(called))
    {
        // Qt applies this when the server starts to listen, so it is set before listen() is
        // called.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    // A line may come in pieces; the next readyRead looks again.
                    if (!socket->canReadLine())
                        return;
                    if (socket->readLine() != callLine) {
                        socket->abort();
                        return;
                    }
                    m_called();
                    socket->write(answerLine);
                    socket->flush();
                    socket->disconnectFromServer();
                });
            }
        });
    }
    QLocalServer m_server;

private:
    std::function<void()> m_called;
};

} // namespace

std::unique_ptr<Listener> listen(const QString &name, std::function<void()> called, Listened &result)
{
    auto listener = std::make_unique<PipeListener>(std::move(called));
    if (listener->m_server.listen(name)) {
        result = Listened::listening;
        return listener;
    }
    result = listener->m_server.serverError() == QAbstractSocket::AddressInUseError ? Listened::inUse
                                                                                    : Listened::failed;
    return nullptr;
}

// A named pipe goes with the process that held it, so Qt has nothing to remove on Windows.
void removeLeftOver(const QString &name) { QLocalServer::removeServer(name); }

} // namespace wqt::single
