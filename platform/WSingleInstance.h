// WSingleInstance: one running copy of a program for each user, display and
// data folder. The first copy listens on a local socket (in the runtime
// folder, XDG_RUNTIME_DIR, on Linux; a named pipe on Windows) whose name is
// made from those three, so that runs with another home, such as tests side
// by side, never meet. A later start asks it to come forward and, once it
// answers, ends; a first copy that does not answer within the wait is left
// to itself, and the later one runs alone, without the socket.
#pragma once

#include "WObject.h"
#include "WString.h"

#include <memory>
#include <string_view>

class WWindow;

class WSingleInstance : public WObject {
public:
    // A later start asked this copy to come forward.
    WEvent CalledEvent;

    enum class Start {
        first,    // no copy ran: this one listens for later starts
        answered, // a copy runs and came forward: this one should end
        alone,    // a copy runs but did not answer: this one runs beside it
    };
    static constexpr int answerMilliseconds = 1000;

    WSingleInstance();
    ~WSingleInstance() override;

    // `program` names the program; `dataFolder` is where it keeps its files.
    Start Begin(std::string_view program, const WString &dataFolder, int waitMs = answerMilliseconds);
    // Stops listening.
    void End();
    bool Listening() const;
    // The socket's or pipe's full name for these.
    static WString ServerName(std::string_view program, const WString &dataFolder);
    // Shows `window` in front of the others, restored if it was minimised.
    static void BringForward(WWindow &window);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
