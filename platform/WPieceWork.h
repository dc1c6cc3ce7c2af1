// WPieceWork: a long task on the window's thread done in pieces from the
// event loop, so that the user's input, the repaints and the timers are
// handled between any two of them. Each piece is given a deadline a little
// under two milliseconds from its start and stops at the first step past
// it; the next piece follows as soon as the event loop has turned.
#pragma once

#include "WObject.h"

#include <chrono>
#include <functional>
#include <memory>

class WPieceWork : public WObject {
public:
    // The time a piece may take before it stops.
    static constexpr std::chrono::microseconds budget{1500};

    class Deadline {
    public:
        // No deadline: the task runs to its end.
        static Deadline None() { return Deadline(std::chrono::steady_clock::time_point::max()); }
        static Deadline FromNow() { return Deadline(std::chrono::steady_clock::now() + budget); }
        bool Passed() const { return m_at != std::chrono::steady_clock::time_point::max() && std::chrono::steady_clock::now() >= m_at; }

    private:
        explicit Deadline(std::chrono::steady_clock::time_point at) : m_at(at) {}
        std::chrono::steady_clock::time_point m_at;
    };
    // A piece: true while work is left.
    using Piece = std::function<bool(const Deadline &)>;

    WPieceWork();
    ~WPieceWork() override;

    // Runs `piece` from the event loop until it gives false; a task still
    // running is dropped.
    void Start(Piece piece);
    // Drops the task.
    void Stop();
    bool Running() const;
    // Runs the task's pieces now, one behind the other, to its end.
    void Finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
