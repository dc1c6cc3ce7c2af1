// The button kinds: WCommandButton (QPushButton), WCheckBox (QCheckBox) and
// WOptionButton (QRadioButton). Each adds ClickEvent, raised after the
// button's own state change, so a handler sees the new checked state; a click
// on an option button that is already selected still raises it.
#pragma once

#include "WWindow.h"

#include <string_view>

class WButtonBase : public WWindow {
public:
    WEvent ClickEvent;

    // The caption.
    WString GetText() const;
    // Keys that click the button from anywhere in its window ("Ctrl+P").
    void SetShortcut(std::string_view keys);
    // Clicks the button as the user would: its state changes, then
    // ClickEvent is raised.
    void Click();

protected:
    void Attached() override;
};

class WCommandButton : public WButtonBase {
public:
    // The button Enter presses in its window wherever the focus is, but on
    // another push button, which Enter presses itself (WModelessDialog).
    void SetDefault(bool isDefault);

protected:
    bool Accepts(QWidget *widget) const override;
};

class WCheckBox : public WButtonBase {
public:
    bool IsChecked() const;
    // Sets the state without a click: no ClickEvent.
    void SetCheckedQuietly(bool checked);

protected:
    bool Accepts(QWidget *widget) const override;
};

class WOptionButton : public WButtonBase {
public:
    bool IsChecked() const;
    // Selects the option, or clears it (and so every option of its group
    // with it), without a click: no ClickEvent.
    void SetCheckedQuietly(bool checked);

protected:
    bool Accepts(QWidget *widget) const override;
};
