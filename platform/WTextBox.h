// WTextBox: a single-line text box (QLineEdit). Adds ChangeEvent, raised
// exactly once for every change of the text, whoever makes it (typing, paste,
// delete, undo, code), and raised by SetText synchronously before it returns,
// also when the new text equals the old one, which the toolkit itself would
// not report.
#pragma once

#include "WWindow.h"

#include <optional>

class WTextBox : public WWindow {
public:
    WEvent ChangeEvent;

    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    WString GetText() const;
    void SetText(const WString &text);

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;

private:
    int m_settingText = 0; // inside SetText: the toolkit's own signal is not passed on
    // The text as last read, until the box changes: every computation reads
    // all boxes three times, and a box may hold 32,767 characters.
    mutable std::optional<WString> m_text;
};
