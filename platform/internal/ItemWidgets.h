// What each kind of template item becomes: the widget the control class of
// that kind makes. The one place that knows every control class, so that the
// dialog building the window needs none of them.
#pragma once

class QWidget;
struct DialogItem;

// The widget for one template item, child of `parent`, or null for a kind
// no control class wraps.
QWidget *MakeItemWidget(const DialogItem &item, QWidget *parent);
