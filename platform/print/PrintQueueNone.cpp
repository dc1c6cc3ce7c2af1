// A build without the print server's client library: no server, so the
// dialog offers printing to a file only.
#include "PrintQueue.h"

namespace wprint {

Server probeServer(int) { return Server::Absent; }

void silenceServer(bool) {}

std::string submit(const Job &) { return "this build cannot print to a queue"; }

} // namespace wprint
