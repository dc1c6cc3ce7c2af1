// The modal runs of the platform layer (the print dialog's own event loop, a
// print in progress) while they are on the stack. Whatever arrives from the
// event loop meanwhile, a window closing above all, must not free the objects
// such a run is still using: the window asks the runs to end as if cancelled
// and closes once they have returned. Inside the platform layer only.
#pragma once

#include <functional>

namespace wmodal {

class Run {
public:
    // `cancel` ends the run as if the user had cancelled it; it may be
    // called more than once.
    explicit Run(std::function<void()> cancel);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // True once something asked this run to end.
    bool Cancelled() const { return m_cancelled; }

    // Whether any run is on the stack now.
    static bool Active();
    // Asks every run on the stack to end, innermost first.
    static void CancelAll();

private:
    std::function<void()> m_cancel;
    bool m_cancelled = false;
    Run *m_outer = nullptr;
};

} // namespace wmodal
