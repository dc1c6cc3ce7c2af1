// What each kind of template item becomes: the one place where the widget
// of every control kind is made, so that neither the dialog building the
// window nor the control classes make one.
#pragma once

class QWidget;
struct DialogItem;

// The widget for one template item, child of `parent`, or null for a kind
// no control class wraps.
QWidget *MakeItemWidget(const DialogItem &item, QWidget *parent);

// Draws or takes away the warning frame of a text box made here; false for
// any other widget.
bool SetTextBoxMarked(QWidget *box, bool marked);
