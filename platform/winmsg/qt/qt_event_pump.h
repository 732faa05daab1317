// Hooks the message layer into the Qt event loop.
#pragma once

namespace qy::winmsg {

// Hooks this process's message endpoint into the running Qt event loop: sent and posted
// messages for the process's windows are then served by the loop (QSocketNotifier). Call once
// after the QCoreApplication exists; later calls do nothing.
void attachToQtEventLoop();

} // namespace qy::winmsg
