#pragma once

#include <string>

// The About box's words on the program's licence and on what comes with it,
// for the platform built for: the Windows build brings Qt, the compiler's
// run-time and the fonts, each licence in its licences folder; on Linux
// those are the system's own packages.
std::string aboutLicences();
