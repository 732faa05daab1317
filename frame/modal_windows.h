// A modal window stays in the operator's sight: it holds every other window of the program until
// it is answered, so a modal window that the window manager minimises is shown again at once.
#pragma once

namespace qy {

// Installs the rule for every window of the application (once is enough; again does no harm).
// A window manager may offer to minimise any window, whatever the window asks for, and minimises
// the window a dialog belongs to along with the dialog.
void KeepModalWindowsShown();

} // namespace qy
