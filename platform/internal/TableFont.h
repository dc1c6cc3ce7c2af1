// The face the numbers of the program's tables are set in: the fixed-pitch
// face the program brings (that of the printed page), so that their digits
// line up alike on every system; the system's fixed font only where that
// face is missing. Windows maps "fixed" to a face of its own choosing, under
// Wine a serif stand-in.
#pragma once

#include <QFont>

namespace wfaces {

// The numbers' font at `points`.
QFont tableNumberFont(double points);

} // namespace wfaces
