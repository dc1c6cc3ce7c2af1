// WListBox: an unsorted list of text rows (a one-column row view over a
// TextRowModel). Rows are added only at the end and removed all at once, or
// from the end, when rows just added are taken back.
// Adds a context menu: the list's own Copy, then the commands its owner adds,
// each with its keys shown beside it; a command raises CommandEvent.
#pragma once

#include "WWindow.h"

#include <string>
#include <string_view>
#include <vector>

// The record of a WListBox CommandEvent: which command was chosen.
class WCommandEventData : public WEventData {
public:
    int command = 0;
};

class WListBox : public WWindow {
public:
    // A menu item was chosen or its keys pressed (a WCommandEventData).
    WEvent CommandEvent;
    // A row was double-clicked.
    WEvent DoubleClickEvent;
    // The Cancel button of the progress was clicked.
    WEvent ProgressCancelEvent;

    // Returns the new row's index, or -1 when the row could not be added.
    int AddString(const WString &row);
    void Clear();
    // Removes the rows from `index` on: rows just added and taken back.
    void RemoveFrom(int index);
    // Clear, and keep the rows for UndoClear until the next clear.
    void ClearKeepingRows();
    // Puts the rows of the last ClearKeepingRows back in front of the rows
    // added since; false when there are none to bring back.
    bool UndoClear();
    bool CanUndoClear() const;
    // The selected row, or -1 (Edit > Copy copies it).
    int GetSelectedIndex() const;

    // Adds a command to the context menu. `keys` ("Ctrl+Shift+C") work while
    // the list has the focus, or with `windowWide` anywhere in its window,
    // except in a control that uses the same keys itself (a text box keeps
    // its own Ctrl+Z).
    void AddCommand(int command, std::string_view text, std::string_view keys, bool windowWide);
    void EnableCommand(int command, bool enabled);
    void SetCommandText(int command, std::string_view text);
    // Removes the rows given (ascending); those behind move up. Puts the
    // rows back as the rows given (ascending, the places they take); those
    // behind move down. False without memory for all of them.
    bool RemoveRows(const std::vector<int> &places);
    bool InsertRows(const std::vector<int> &places, const std::vector<std::string> &texts);
    // While rows come in: "`label`: `done` of `total` rows" in a strip along
    // the list's bottom, inside it (the rows end above it), with a Cancel
    // button when `cancellable`; a screen reader is told each change. A
    // `total` below 0 is not known yet: the rows are still being read.
    void ShowProgress(const WString &label, int done, int total, bool cancellable);
    void HideProgress();
    int GetCount() const;
    // The row's text; empty for an index outside the list.
    WString GetString(int index) const;
    // The same without a copy, as the list keeps it: valid until the list
    // next changes.
    std::string_view RowText(int index) const;

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;
};
