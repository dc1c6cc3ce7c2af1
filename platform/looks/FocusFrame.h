// The frame that shows which control has the focus, drawn the same way in
// every desktop look. Some styles draw no focus on a control that was
// clicked or given the focus by the program, some draw the default button
// alike with and without it, and a list shows it only on its current row,
// which an empty list has not. Inside the platform layer only.
#pragma once

#include <QColor>

class QPalette;

namespace wlooks {

// A control that draws a frame of its own along its edge (a text box's
// mark) sets this property to the pixels its frame takes, and the focus
// frame goes just inside it.
inline constexpr const char *focusFrameInsetProperty = "wFocusFrameInset";

// From now on, the control that has the focus in any of the program's
// windows carries the frame along its edge, inside its rectangle (the
// controls of a template may touch); a window that has the focus itself,
// with no control focused, carries none. Once for the process; later calls
// do nothing.
void ShowFocusFrames();

// The frame's colours: the outer line, two pixels wide, stands out from the
// window's background (at least 3 : 1, the guidelines' level for a
// control's boundary; where the look's highlight does not, its text
// colour), the inner line, one pixel, from the outer, so that the frame
// shows on whatever the control is filled with.
struct FocusFrameColours {
    QColor outer;
    QColor inner;
};
FocusFrameColours focusFrameColours(const QPalette &palette);

} // namespace wlooks
