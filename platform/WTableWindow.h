// WTableWindow: a modeless, resizable window of its own holding one table
// (a QTableView over the owner's rows), one column per field. The owner
// answers for the rows through a WTableSource; the window fetches only the
// cells on screen. Adds to the table view: sorting by a heading's clicks
// (ascending, descending, then the owner's order again; stable, numbers by
// their value), several rows selected, a menu of the owner's commands with
// their keys, an editable column, and its size and column widths kept
// between runs under the window's name in the owner's settings. Escape and
// Ctrl+W close it, but for Escape in an open cell editor, which cancels the
// edit.
#pragma once

#include "WListBox.h"
#include "WTableSource.h"
#include "WWindow.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class WSettings;

class WTableWindow : public WWindow {
public:
    // A command was chosen from the window's menu or by its keys (a
    // WCommandEventData).
    WEvent CommandEvent;
    // The selected rows changed.
    WEvent SelectionEvent;

    WTableWindow();
    ~WTableWindow() override;

    // Makes the window, hidden, over `owner`'s window; `name` is its object
    // name and the key its size is kept under.
    bool Create(WWindow *owner, std::string_view name, std::string_view title, std::vector<WTableColumn> columns,
                WTableSource *source);
    // Shows the window in front with the owner's rows as they are now.
    void Open();
    bool IsOpen() const;
    void Close();
    // Where the window's size and column widths are kept: read at the first
    // Open, written whenever it closes.
    void KeepSizeIn(WSettings *settings);
    // Removes the window, keeping its size first when it is open.
    void Destroy();

    // The owner's rows changed: rows added behind its last row, or any
    // other change. While the window is closed, nothing is done until it
    // opens; on a long table, added rows show a moment later, together.
    void RowsAppended();
    void RowsChanged();
    // The columns' headings, in column order, as they read from now on.
    void SetHeadings(const std::vector<std::string> &headings);

    // The selected rows, in the owner's order.
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;
    // Selects the owner's rows given (and only them).
    void SelectRows(const std::vector<int> &rows);

    // Adds a command to the window's menu, with its keys ("Ctrl+K", "Del").
    // A separator goes before it when `separated`.
    void AddCommand(int command, std::string_view text, std::string_view keys, bool separated = false);
    void SetCommandText(int command, std::string_view text);
    void EnableCommand(int command, bool enabled);
    // The command's keys work only while the table itself has the focus,
    // not while a cell is being edited (Enter there ends the edit).
    void KeysOnTableOnly(int command);

    // Rows up to this many are sorted at once; more, on a worker thread,
    // with a note in the window while it runs past `noteMilliseconds`.
    static constexpr int rowsSortedAtOnce = 20000;
    static constexpr int noteMilliseconds = 200;
    // Rows added to a table of this many rows or more are shown together,
    // this long after the first of them.
    static constexpr int rowsAppendedAtOnce = 100000;
    static constexpr int appendMilliseconds = 250;
    // True while a sort is running.
    bool Sorting() const;
    // What a click on the column's heading does: sorts ascending, then
    // descending, then back to the owner's order.
    void SortBy(int column);

protected:
    bool Accepts(QWidget *widget) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
