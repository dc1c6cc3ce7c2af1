// The button kinds: WCommandButton (QPushButton), WCheckBox (QCheckBox) and
// WOptionButton (QRadioButton). Each adds ClickEvent, raised after the
// button's own state change, so a handler sees the new checked state; a click
// on an option button that is already selected still raises it.
#pragma once

#include "WWindow.h"

class WButtonBase : public WWindow {
public:
    WEvent ClickEvent;

protected:
    void Attached() override;
};

class WCommandButton : public WButtonBase {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

protected:
    bool Accepts(QWidget *widget) const override;
};

class WCheckBox : public WButtonBase {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    bool IsChecked() const;

protected:
    bool Accepts(QWidget *widget) const override;
};

class WOptionButton : public WButtonBase {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    bool IsChecked() const;

protected:
    bool Accepts(QWidget *widget) const override;
};
