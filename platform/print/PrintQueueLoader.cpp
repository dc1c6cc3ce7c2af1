// The print server's calls, from the module that holds its client library
// (PrintQueue.h), loaded on the first call that needs it. The module lies at
// a fixed place relative to the program: in the build as where installed,
// one folder up from the program and down into the library folder.
#include "PrintQueue.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace wprint {

namespace {

const ModuleCalls *load()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return nullptr;
    const std::filesystem::path module = program.parent_path() / BWC_PRINT_MODULE_PATH;
    // Local: nothing of the server's library becomes visible to the rest of
    // the program, which must not come to depend on it.
    void *handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    using Entry = const ModuleCalls *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "bwc_print_server_calls"));
    const ModuleCalls *calls = entry ? entry() : nullptr;
    if (!calls || calls->version != moduleVersion) {
        ::dlclose(handle);
        return nullptr;
    }
    // Kept for the rest of the run: the library keeps state per thread.
    return calls;
}

const ModuleCalls *calls()
{
    static std::once_flag once;
    static const ModuleCalls *loaded = nullptr;
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

} // namespace

Library library() { return calls() ? Library::Loaded : Library::Missing; }

Server probeServer(int timeoutMs) { return calls() ? calls()->probeServer(timeoutMs) : Server::Absent; }

Listing listQueues(int timeoutMs) { return calls() ? calls()->listQueues(timeoutMs) : Listing{}; }

void silenceServer()
{
    if (calls())
        calls()->silenceServer();
}

std::string submit(const Job &job)
{
    return calls() ? calls()->submit(job) : "the print server's library could not be loaded";
}

} // namespace wprint
