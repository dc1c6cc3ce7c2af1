// The passive controls: WLabel (QLabel) and WGroupBox (QGroupBox). They add
// text access and, for a label, the control it names; no event of theirs
// reaches the program.
#pragma once

#include "WWindow.h"

class WLabel : public WWindow {
public:
    WString GetText() const;
    // Shown as plain text, never read as markup.
    void SetText(const WString &text);
    // The control this label names: assistive technology announces the
    // control by the label's text.
    void SetBuddy(WWindow *control);

protected:
    bool Accepts(QWidget *widget) const override;
};

class WGroupBox : public WWindow {
public:
    WString GetText() const;

protected:
    bool Accepts(QWidget *widget) const override;
};
