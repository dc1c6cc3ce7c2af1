// The passive controls: WLabel (QLabel) and WGroupBox (QGroupBox). They add
// nothing but text access; no event of theirs reaches the program.
#pragma once

#include "WWindow.h"

class WLabel : public WWindow {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    WString GetText() const;

protected:
    bool Accepts(QWidget *widget) const override;
};

class WGroupBox : public WWindow {
public:
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

    WString GetText() const;

protected:
    bool Accepts(QWidget *widget) const override;
};
