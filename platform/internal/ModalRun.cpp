#include "ModalRun.h"

namespace wmodal {

namespace {
// The innermost run; runs nest strictly, as they live on the one GUI
// thread's stack.
Run *innermost = nullptr;
} // namespace

Run::Run(std::function<void()> cancel) : m_cancel(std::move(cancel)), m_outer(innermost) { innermost = this; }

Run::~Run() { innermost = m_outer; }

bool Run::Active() { return innermost != nullptr; }

void Run::CancelAll()
{
    for (Run *run = innermost; run; run = run->m_outer) {
        run->m_cancelled = true;
        if (run->m_cancel)
            run->m_cancel();
    }
}

} // namespace wmodal
