// Where a desktop style draws a control differently from the classic control
// the templates were laid out for, and how the control is brought back to
// it. A new style's quirk of this kind is handled here. Inside the platform
// layer only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QCheckBox;

namespace wlooks {

// The text margins that leave a text box of `size` at least the room of the
// classic control of that size: a sunken edge of 2 pixels and a margin of 1
// pixel on each side. `contents` is the rectangle the style leaves inside
// its frame and `margins` the margins the box has now; they come back
// unchanged when the style already leaves that room. Some styles pad their
// boxes more, which cuts a text the template sized to fit; such a box moves
// its margins out into the padding, keeping the style's frame and its size.
QMargins classicTextMargins(const QRect &contents, const QMargins &margins, const QSize &size);

// A check box set on a group's caption line hides the line behind its text,
// as the classic control does; some styles draw that line through the middle
// of the caption's height.
void hideCaptionLineBehind(QCheckBox *box);

} // namespace wlooks
