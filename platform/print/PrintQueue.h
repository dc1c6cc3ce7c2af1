// The print server, through its client library: whether it answers, its
// queues, and handing it a finished document for a queue. Plain C++, so that
// a build without the library leaves it out (PrintQueueNone.cpp).
//
// The library is not linked into the program: it sits behind a small module
// of our own (PrintQueueCups.cpp, built against it), loaded the first time
// one of these calls needs it (PrintQueueLoader.cpp). A program that never
// prints never maps it, nor the TLS and Kerberos libraries that come with it.
//
// Every call uses the calling thread's own connection and settings, as the
// library keeps them per thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wprint {

enum class Server {
    Answers, // it answered a question within the time given
    Silent,  // it took the connection but gave no answer in time
    Absent,  // no server to connect to
};

// Whether the calls below can reach a server at all.
enum class Library {
    Loaded,   // the module and the server's library are in the program
    Missing,  // this build has them, but they could not be loaded here
    NotBuilt, // this build prints to files only
};

// Loads the module on its first call (any thread); the same answer after.
Library library();

// Asks the configured print server a short question, waiting at most
// `timeoutMs` for the connection and again for the answer.
Server probeServer(int timeoutMs);

using Options = std::vector<std::pair<std::string, std::string>>;

struct Queue {
    std::string name; // the queue's name, possibly with "/instance"
    bool isDefault = false;
    // What the server and the user's own settings make the default of the
    // choices that matter here: "media", "sides".
    Options defaults;
};

struct Listing {
    Server server = Server::Absent;
    std::vector<Queue> queues; // in the server's order
};

// The queues the server offers, asked within `timeoutMs` as probeServer().
Listing listQueues(int timeoutMs);

// From then on, the print calls of the calling thread, the toolkit's among
// them, find no server at once instead of waiting for one that may not
// answer. The GUI thread asks its questions through worker threads.
void silenceServer();

struct Job {
    std::string queue; // the queue's name, possibly with "/instance"
    std::string title;
    std::string pdfFile; // the finished document
    Options options;
};

// Creates the job, sends the document and closes the job. Empty on success,
// otherwise why the queue did not take it, in the user's words.
std::string submit(const Job &job);

// The calls as the module hands them over; for the loader and the module.
struct ModuleCalls {
    int version;
    Server (*probeServer)(int timeoutMs);
    Listing (*listQueues)(int timeoutMs);
    void (*silenceServer)();
    std::string (*submit)(const Job &job);
};
constexpr int moduleVersion = 1;

} // namespace wprint
