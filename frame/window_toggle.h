// The one rule of every key and menu item that shows and hides a window (the cue list, System
// Details, the 9-pin window, a machine's arming window...): a press hides the window only while
// it is in front of the operator, shown and not minimised; otherwise it brings the window back,
// restored and in front. Without a task bar a minimised window could not be got back otherwise.
#pragma once

class QWidget;

namespace qy {

// The window is shown and not minimised.
bool InFront(const QWidget& window);
// Shows the window in its normal (or maximised) state, above the program's other windows.
void BringToFront(QWidget& window);
// Hides the window when it is in front, else brings it to the front.
void ToggleInFront(QWidget& window);

} // namespace qy
