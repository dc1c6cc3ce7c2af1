// Memory held back while the results list takes rows. When the rows have
// used up what the process may have, the reserve is given up, so that the
// toolkit still finds room to draw the window and to start the worker
// threads it paints with (a worker that cannot start leaves the painting
// thread waiting for it for ever). The list takes a row only while the
// reserve is held again. The toolkit's painting threads are kept once made,
// on small stacks, for the same reason.
#pragma once

namespace wmemory {

// True when the reserve is held; takes it again first when it was given up.
bool holdReserve();
// Gives the reserve up; nothing happens when it is not held.
void releaseReserve();

} // namespace wmemory
