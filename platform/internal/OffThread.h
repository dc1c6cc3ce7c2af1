// Work that may wait on another process or on the disk (the print server,
// a large file reaching the disk) runs on a thread of its own, while the GUI
// thread goes on drawing the window and running its timers; the user's input
// waits until the work is done, as in a modal run (ModalRun.h).
#pragma once

#include <functional>

namespace wmodal {

// Runs `work` and returns once it has returned: false when a window closing
// meanwhile asked the program's modal runs to end. Where no thread can be
// started, `work` runs here instead.
bool runOffThread(const std::function<void()> &work);

} // namespace wmodal
