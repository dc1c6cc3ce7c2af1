// WWorker: one job at a time on a thread of its own, and what follows it on
// the window's thread: `done` runs from the event loop once the job has
// returned, so the window answers while the job runs. The job must touch
// nothing the window's thread uses meanwhile; it hands its results over
// through what it captured, read in `done`.
#pragma once

#include "WObject.h"

#include <functional>
#include <memory>

class WWorker : public WObject {
public:
    WWorker();
    // Waits for a running job; its `done` is not run.
    ~WWorker() override;

    // Starts `job`; a job still running is waited for first, and its `done`
    // run.
    void Run(std::function<void()> job, std::function<void()> done);
    bool Busy() const;
    // Waits for the running job, if any, and runs its `done` now.
    void Wait();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
