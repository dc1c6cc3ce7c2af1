// WComboBox: a drop-down list to choose one text from (a QComboBox that
// cannot be typed into). Adds ChangeEvent, raised once each time the chosen
// entry changes, whether the user or SetSelection changes it.
#pragma once

#include "WWindow.h"

class WComboBox : public WWindow {
public:
    WEvent ChangeEvent;

    // Appends an entry; the first one added is chosen.
    void AddString(const WString &text);
    void Clear();
    int GetCount() const;
    WString GetString(int index) const;
    // The chosen entry's place, or -1 when the list is empty.
    int GetSelection() const;
    void SetSelection(int index);

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;
};
