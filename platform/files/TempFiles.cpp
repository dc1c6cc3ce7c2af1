#include "TempFiles.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace wfile {

namespace {

// Fixed storage: the signal handler may neither allocate nor lock.
struct Entry {
    std::atomic<bool> used = false;
    char path[4096] = {};
};
Entry entries[8];

void removeListed()
{
    for (Entry &entry : entries) {
        if (entry.used.exchange(false)) {
#ifdef _WIN32
            std::remove(entry.path);
#else
            ::unlink(entry.path);
#endif
        }
    }
}

extern "C" void atEnd() { removeListed(); }

extern "C" void onEndSignal(int signal)
{
    removeListed();
    // The signal's own action, once this handler returns: the program ends
    // with the status that signal gives.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandlers()
{
    std::atexit(atEnd);
    const int endSignals[] = {
        SIGTERM, SIGINT,
#ifdef SIGHUP
        SIGHUP,
#endif
    };
    for (const int signal : endSignals) {
        // A signal the program was started to ignore (nohup) stays ignored,
        // and a handler someone else put in place stays.
#ifdef _WIN32
        const auto previous = std::signal(signal, onEndSignal);
        if (previous != SIG_DFL)
            std::signal(signal, previous);
#else
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler {};
        handler.sa_handler = onEndSignal;
        sigemptyset(&handler.sa_mask);
        sigaction(signal, &handler, nullptr);
#endif
    }
}

} // namespace

int removeAtEnd(const std::string &path)
{
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    if (path.size() >= sizeof(Entry::path))
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(entries)); ++i) {
        Entry &entry = entries[i];
        if (entry.used)
            continue;
        std::memcpy(entry.path, path.c_str(), path.size() + 1);
        entry.used = true;
        return i;
    }
    return -1;
}

void keep(int entry)
{
    if (entry >= 0 && entry < static_cast<int>(std::size(entries)))
        entries[entry].used = false;
}

} // namespace wfile
