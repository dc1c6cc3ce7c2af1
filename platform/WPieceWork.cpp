#include "WPieceWork.h"

#include <QTimer>

#include <utility>

struct WPieceWork::Private {
    // A zero-time timer fires once per turn of the event loop, after the
    // events that came in.
    QTimer timer;
    Piece piece;
    // Which task runs: a piece may start another one, or drop its own.
    unsigned task = 0;

    // Runs one piece of the task; false once it has ended.
    bool run(const Deadline &deadline)
    {
        const unsigned running = task;
        const Piece current = piece;
        if (current && current(deadline))
            return true;
        if (task == running) {
            timer.stop();
            piece = nullptr;
        }
        return false;
    }
};

WPieceWork::WPieceWork() : d(std::make_unique<Private>())
{
    d->timer.setInterval(0);
    QObject::connect(&d->timer, &QTimer::timeout, &d->timer, [this] { d->run(Deadline::FromNow()); });
}

WPieceWork::~WPieceWork() = default;

void WPieceWork::Start(Piece piece)
{
    ++d->task;
    d->piece = std::move(piece);
    d->timer.start();
}

void WPieceWork::Stop()
{
    ++d->task;
    d->timer.stop();
    d->piece = nullptr;
}

bool WPieceWork::Running() const { return d->timer.isActive(); }

void WPieceWork::Finish()
{
    while (d->timer.isActive())
        d->run(Deadline::None());
}
