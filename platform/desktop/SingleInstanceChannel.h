// The channel between a running copy of the program and a later start: a
// local socket by a name of the user's own (SingleInstanceUnix.cpp), or a
// named pipe (SingleInstanceWin.cpp). A later start sends one line and the
// running copy answers one line once it has come forward.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace wqt::single {

inline constexpr char callLine[] = "forward\n";
inline constexpr char answerLine[] = "ok\n";

enum class Call {
    nobody,   // nobody listens by that name
    answered, // the running copy came forward
    silent,   // it took the call but did not answer in time
};
// Asks the copy listening on `name` to come forward, waiting `waitMs` at most.
Call call(const QString &name, int waitMs);

// Listens on `name` while it exists; `called` runs on the window's thread
// for each call, before the answer goes back.
class Listener {
public:
    virtual ~Listener() = default;
};
enum class Listened { listening, inUse, failed };
std::unique_ptr<Listener> listen(const QString &name, std::function<void()> called, Listened &result);
// Removes what a copy that ended without closing left under `name`.
void removeLeftOver(const QString &name);

} // namespace wqt::single
