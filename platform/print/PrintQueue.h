// The print server, through its client library: whether it answers, and
// handing it a finished document for a queue. Plain C++, so that a build
// without the library leaves this one unit out (PrintQueueNone.cpp).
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

// Asks the configured print server a short question, waiting at most
// `timeoutMs` for the connection and again for the answer.
Server probeServer(int timeoutMs);

// While silenced, the print calls of this thread, the toolkit's among them,
// find no server at once instead of waiting for one that does not answer.
void silenceServer(bool silenced);

struct Job {
    std::string queue; // the queue's name, possibly with "/instance"
    std::string title;
    std::string pdfFile; // the finished document
    std::vector<std::pair<std::string, std::string>> options;
};

// Creates the job, sends the document and closes the job. Empty on success,
// otherwise why the queue did not take it, in the user's words.
std::string submit(const Job &job);

} // namespace wprint
