#include "MemoryReserve.h"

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
    std::call_once(installed, [] { previousHandler = std::set_new_handler(onNoMemory); });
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
