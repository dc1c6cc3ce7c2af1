// Work that may wait on another process (the print server) runs on a
// thread of its own, while the GUI thread goes on drawing the window and
// running its timers; the user's input waits until the work is done.
#pragma once

#include <functional>

namespace wprint {

// Runs `work` and returns once it has returned. Where no thread can be
// started, `work` runs here instead.
void runOffThread(const std::function<void()> &work);

} // namespace wprint
