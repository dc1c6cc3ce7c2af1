// What a screen reader is told of a row view: the view as a table of one
// column whose rows are its cells, each cell made only when a reader asks
// for it. The toolkit has readers' interfaces for its own item views only.
// Inside the platform layer only.
#pragma once

class QAbstractItemView;
class QAccessibleInterface;

// The reader's interface of `view`, for an accessibility factory.
QAccessibleInterface *MakeRowListAccessible(QAbstractItemView *view);
