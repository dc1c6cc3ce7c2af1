// WTableSource and WTableColumn: what a WTableWindow shows, told by its
// owner: the columns, and each row's cells read when the window needs them.
#pragma once

#include <functional>
#include <string>

// What the window asks its owner; rows are counted in the owner's order.
class WTableSource {
public:
    virtual ~WTableSource() = default;
    virtual int TableRows() const = 0;
    virtual std::string TableCell(int row, int column) const = 0;
    // The value a number column sorts by.
    virtual double TableNumber(int row, int column) const = 0;
    // True when TableNumber may be called from several threads at once
    // while the window's thread waits for them: a long sort then takes its
    // keys on every core.
    virtual bool TableNumbersFromThreads() const { return false; }
    // The keys a sort by words column `column` orders by, each the row's
    // TableCell: made once per sort on the window's thread, then called for
    // every row from several threads at once while the window's thread
    // waits, so it reads nothing the window's thread may change. Empty:
    // TableCell is read for each row on the window's thread.
    virtual std::function<std::string(int row)> TableCellKeys(int /*column*/) const { return {}; }
    // The user typed `text` into a cell of an editable column.
    virtual void TableEdited(int row, int column, const std::string &text) = 0;
};

struct WTableColumn {
    std::string heading;
    bool number = false;   // right-aligned, in a fixed face, sorted by value
    bool editable = false; // F2 or a double-click edits its cells
    int chars = 0;         // room for this many characters at first, or 0: its heading's
};
