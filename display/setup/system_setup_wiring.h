// System Setup and System Details, which opens it: the setup sequence names the machine whose
// interface block the window edits and shows it modally, unless it shows already; the window's
// "Refresh" runs the setup sequence again.
#pragma once
class TSystemSetup;
class TQYFullDisplay;

void ConnectSystemSetup(TSystemSetup& setup, TQYFullDisplay& details);
