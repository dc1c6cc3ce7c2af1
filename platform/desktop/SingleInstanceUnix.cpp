// A Unix-domain socket in the user's runtime folder, served from the
// window's event loop.
#include "SingleInstanceChannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wqt::single {

namespace {

// Fills `address` for `name`. False for an empty path or one that leaves no room for the closing
// zero byte: with a sun_path of 108 bytes, as on Linux, 107 bytes fit and 108 do not. A path cut
// short would name another socket.
bool addressOf(const QString &name, sockaddr_un &address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Waits for `events` on `fd` until `deadline`; false when it runs out.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is worked out anew on each round, so a signal that interrupts the wait
        // does not lengthen it.
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Owns the listening descriptor and the socket file from construction on. A client has an entry in
// both m_clients and m_lines under its descriptor, made in accept() and erased in drop().
class SocketListener final : public Listener {
public:
    SocketListener(int fd, QByteArray path, std::function<void()> called)
        : m_fd(fd), m_path(std::move(path)), m_called(std::move(called)), m_accepting(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_accepting, &QSocketNotifier::activated, &m_accepting, [this] { accept(); });
    }
    ~SocketListener() override
    {
        // Notifiers go before the descriptors they watch are closed; m_accepting is a member that
        // outlives this body, so it is switched off instead.
        for (auto &[fd, notifier] : m_clients) {
            delete notifier;
            ::close(fd);
        }
        m_accepting.setEnabled(false);
        ::close(m_fd);
        ::unlink(m_path.constData());
    }

private:
    void accept()
    {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        auto *notifier = new QSocketNotifier(client, QSocketNotifier::Read);
        m_clients[client] = notifier;
        m_lines[client].clear();
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, client] { read(client); });
    }
    // Gathers a client's line over as many reads as it takes: "forw" waits, and "ard\n" then
    // completes it. The client is dropped at a line break, at 64 bytes without one, at the end of
    // the stream or on a read error; only the exact call line, with nothing after it, runs
    // m_called and is answered.
    void read(int client)
    {
        char buffer[64];
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        QByteArray &line = m_lines[client];
        if (got > 0)
            line.append(buffer, got);
        if (got > 0 && !line.contains('\n') && line.size() < 64)
            return;
        if (line == callLine) {
            m_called();
            // One short line into an empty socket: it is never held up.
            [[maybe_unused]] const ssize_t sent = ::send(client, answerLine, sizeof answerLine - 1, MSG_NOSIGNAL);
        }
        drop(client);
    }
    // The notifier is switched off before the close, because the system may give the same
    // descriptor number to the next client.
    void drop(int client)
    {
        // Deleted later: this may run inside the notifier's own signal.
        m_clients[client]->setEnabled(false);
        m_clients[client]->deleteLater();
        m_clients.erase(client);
        m_lines.erase(client);
        ::close(client);
    }
    int m_fd;
    QByteArray m_path;
    std::function<void()> m_called;
    QSocketNotifier m_accepting;
    std::map<int, QSocketNotifier *> m_clients;
    std::map<int, QByteArray> m_lines;
};

} // namespace

Call call(const QString &name, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    sockaddr_un address;
    if (!addressOf(name, address))
        return Call::nobody;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Call::nobody;
    // A local connect is made at once or refused: nobody listens then.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return Call::nobody;
    }
    // From here on the connection stands, so a failed send, an early close, a wrong answer and a
    // timeout all count as silent.
    Call result = Call::silent;
    if (::send(fd, callLine, sizeof callLine - 1, MSG_NOSIGNAL) == ssize_t(sizeof callLine - 1)) {
        QByteArray answer;
        char buffer[16];
        while (!answer.contains('\n') && waitFor(fd, POLLIN, deadline)) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            answer.append(buffer, got);
        }
        if (answer == answerLine)
            result = Call::answered;
    }
    ::close(fd);
    return result;
}

std::unique_ptr<Listener> listen(const QString &name, std::function<void()> called, Listened &result)
{
    result = Listened::failed;
    sockaddr_un address;
    if (!addressOf(name, address))
        return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    // Kept at once, since chmod() and listen() may change errno.
    const int bindError = errno;
    // Only the user may call: the runtime folder is the user's alone, and
    // so is the socket.
    if (bound == 0)
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        // bind() refuses a path that exists even when no process listens on it, so inUse may also
        // mean a socket file left behind.
        result = bound != 0 && bindError == EADDRINUSE ? Listened::inUse : Listened::failed;
        ::close(fd);
        return nullptr;
    }
    result = Listened::listening;
    return std::make_unique<SocketListener>(fd, QFile::encodeName(name), std::move(called));
}

// Unlinks without asking whether a copy still listens, so it is for the case where call() has
// found nobody.
void removeLeftOver(const QString &name) { ::unlink(QFile::encodeName(name).constData()); }

} // namespace wqt::single
