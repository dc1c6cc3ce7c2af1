#include "WWorker.h"

#include <QObject>
#include <QThread>

#include <utility>

struct WWorker::Private {
    // The window thread's end of the finished signal: gone with the worker,
    // so that a late signal finds nothing to call.
    QObject context;
    std::unique_ptr<QThread> thread;
    std::function<void()> done;
    // Which job a finished signal is of: one waited for already may still
    // have its signal queued.
    unsigned job = 0;

    void finish()
    {
        if (!thread)
            return;
        thread->wait();
        thread.reset();
        std::function<void()> then = std::move(done);
        done = nullptr;
        if (then)
            then();
    }
};

WWorker::WWorker() : d(std::make_unique<Private>()) {}

WWorker::~WWorker()
{
    if (d->thread)
        d->thread->wait();
}

void WWorker::Run(std::function<void()> job, std::function<void()> done)
{
    Wait();
    d->done = std::move(done);
    const unsigned number = ++d->job;
    d->thread.reset(QThread::create(std::move(job)));
    // Emitted on the worker's thread, called on the window's.
    QObject::connect(d->thread.get(), &QThread::finished, &d->context, [this, number] {
        if (number == d->job)
            d->finish();
    }, Qt::QueuedConnection);
    d->thread->start();
}

bool WWorker::Busy() const { return d->thread != nullptr; }

void WWorker::Wait() { d->finish(); }
