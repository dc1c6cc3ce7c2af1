#include "MemoryReserve.h"

#include <QThreadPool>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace wmemory {

namespace {

// Room for a few worker stacks and the window's images, in address space
// only: the reserve is never touched, so it costs no memory pages.
constexpr std::size_t reserveBytes = sizeof(void *) >= 8 ? std::size_t(128) << 20 : std::size_t(24) << 20;

// Only ever changed on the GUI thread, but an allocation of another thread
// may fail and call the handler below.
std::mutex mutex;
void *reserve = nullptr;
std::new_handler previousHandler = nullptr;

// An allocation anywhere in the program that finds no memory gets the
// reserve and tries again; without a reserve it fails as it would have.
void onNoMemory()
{
    {
        const std::lock_guard lock(mutex);
        if (reserve) {
            std::free(reserve);
            reserve = nullptr;
            return;
        }
    }
    if (previousHandler)
        previousHandler();
    else
        throw std::bad_alloc();
}

} // namespace

bool holdReserve()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        previousHandler = std::set_new_handler(onNoMemory);
        // The raster engine fills large areas on the global pool's threads
        // and waits for them; a pool thread that cannot be created leaves
        // that wait without end (checked on Qt 6.4: the task stays queued to
        // a thread that never runs). So the threads, once made, are kept,
        // and each needs far less address space than the default 8 MiB
        // stack: a fill uses a few KiB of it.
        QThreadPool *pool = QThreadPool::globalInstance();
        pool->setExpiryTimeout(-1);
        pool->setStackSize(1024 * 1024);
    });
    const std::lock_guard lock(mutex);
    if (!reserve)
        reserve = std::malloc(reserveBytes);
    return reserve != nullptr;
}

void releaseReserve()
{
    const std::lock_guard lock(mutex);
    std::free(reserve);
    reserve = nullptr;
}

} // namespace wmemory
