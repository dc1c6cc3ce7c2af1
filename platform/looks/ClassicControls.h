// Where a desktop style draws a control differently from the classic control
// the templates were laid out for, and how the control is brought back to
// it. A new style's quirk of this kind is handled here. Inside the platform
// layer only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace wlooks {

// The one hook through which every control's widget is brought back to the
// classic control: called once the widget is made, and again by a widget
// whose fit depends on its style each time the style has polished it. It
// applies whichever quirk below serves the widget's kind; a widget of a kind
// without one is left as it is.
void keepClassicLook(QWidget *widget);

// The text margins that leave a text box of `size` at least the room of the
// classic control of that size: a sunken edge of 2 pixels and a margin of 1
// pixel on each side. `contents` is the rectangle the style leaves inside
// its frame and `margins` the margins the box has now; they come back
// unchanged when the style already leaves that room. Some styles pad their
// boxes more, which cuts a text the template sized to fit; such a box moves
// its margins out into the padding, keeping the style's frame and its size.
QMargins classicTextMargins(const QRect &contents, const QMargins &margins, const QSize &size);

// A text box given the margins above for the room its style leaves it now;
// nothing before the style has polished it.
void keepClassicTextRoom(QLineEdit *box);

// A check box set on a group's caption line hides the line behind its text,
// as the classic control does; some styles draw that line through the middle
// of the caption's height.
void hideCaptionLineBehind(QCheckBox *box);

} // namespace wlooks
