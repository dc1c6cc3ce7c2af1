// The paper the user's locale prints on (LC_PAPER on Linux, the user's
// locale setting on Windows): what a print offers first where no printer
// names a paper of its own.
#pragma once

#include <QPageSize>

namespace wprint {

// Letter or Legal where the locale uses it, else A4; A4 too where the
// locale says nothing or names a locale the system lacks.
QPageSize::PageSizeId localePaper();

} // namespace wprint
