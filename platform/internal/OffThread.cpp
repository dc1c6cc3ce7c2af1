/*
 * Runs the work on its own thread while a local event loop spins here; a timer polls the flag the
 * worker sets and ends the loop, then the thread is joined.
 */
#include "OffThread.h"

#include "ModalRun.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <system_error>
#include <thread>

namespace wmodal {

bool runOffThread(const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            done = true;
        });
    } catch (const std::system_error &) {
        work();
        return true;
    }
    bool cancelled = false;
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done)
                loop.quit();
        });
        poll.start(5);
        // A window closing meanwhile waits for the work, which ends on its
        // own timeouts.
        const wmodal::Run run(nullptr);
        // Work ending between this test and exec() is not missed: the next 5 ms tick sees the
        // flag.
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        cancelled = run.Cancelled();
    }
    worker.join();
    return !cancelled;
}

} // namespace wmodal
