// Escape and Ctrl+W close a window the program opens beside its main one,
// as its close box does. Inside the platform layer only.
#pragma once

class QWidget;

namespace wkeys {

// Gives `window` (a top-level widget) both keys while it is the active
// window; a key that the focused control takes for itself (Escape in an
// open cell editor, which cancels the edit) stays the control's. The keys
// go with the window.
void AddCloseKeys(QWidget *window);

} // namespace wkeys
