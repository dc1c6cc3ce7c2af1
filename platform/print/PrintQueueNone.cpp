// A build without the print server's client library: no server, so the
// dialog offers printing to a file only.
#include "PrintQueue.h"

namespace wprint {

Library library() { return Library::NotBuilt; }

Server probeServer(int) { return Server::Absent; }

Listing listQueues(int) { return {}; }

void silenceServer() {}

std::string submit(const Job &) { return "this build cannot print to a queue"; }

} // namespace wprint
