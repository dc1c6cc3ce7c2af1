// WTextBox: a single-line text box (QLineEdit). Adds ChangeEvent, raised
// exactly once for every change of the text, whoever makes it (typing, paste,
// delete, undo, code), and raised by SetText synchronously before it returns,
// also when the new text equals the old one, which the toolkit itself would
// not report. A box can carry a mark: its frame drawn in a warning colour
// that stands out in every look, with a note as its tooltip.
#pragma once

#include "WWindow.h"

#include <optional>

class WTextBox : public WWindow {
public:
    WEvent ChangeEvent;

    WString GetText() const;
    void SetText(const WString &text);
    // Sets the text and raises no ChangeEvent: the same value shown another
    // way (in other units), which no handler is to take as an edit.
    void SetTextQuietly(const WString &text);
    // A read-only box shows a result: it can be selected and copied, not typed into.
    void SetReadOnly(bool readOnly);
    // Marks the box with `note` as its tooltip; an empty note takes the mark
    // away. Setting the same note again costs nothing.
    void SetMark(const WString &note);
    WString GetMark() const { return m_mark; }

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;

private:
    int m_settingText = 0; // inside SetText: the toolkit's own signal is not passed on
    // The text as last read, until the box changes: every computation reads
    // all boxes three times, and a box may hold 32,767 characters.
    mutable std::optional<WString> m_text;
    WString m_mark;
};
