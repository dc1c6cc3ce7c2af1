// WListBox: an unsorted list of text rows (a one-column row view over a
// TextRowModel). Rows are added only at the end and removed only all at once.
#pragma once

#include "WWindow.h"

class WListBox : public WWindow {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    // Returns the new row's index, or -1 when the row could not be added.
    int AddString(const WString &row);
    void Clear();
    int GetCount() const;
    // The row's text; empty for an index outside the list.
    WString GetString(int index) const;

protected:
    bool Accepts(QWidget *widget) const override;
};
