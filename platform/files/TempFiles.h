// The files a print or a save makes on its way (FileWriting.h's
// drafts: the document being drawn, the table being written), removed
// again however the program ends: on SIGTERM, SIGINT or SIGHUP, whose
// default action then ends the program as usual, and at exit(), which the
// toolkit calls itself when the display is lost. A file the user chose is
// never listed here, so an earlier file stays as it was.
#pragma once

#include <string>

namespace wfile {

// Lists `path` for removal at an unplanned end; returns the entry, or -1
// when the list is full.
int removeAtEnd(const std::string &path);
// Takes the entry off the list: the file has been removed or is the user's
// now.
void keep(int entry);

} // namespace wfile
