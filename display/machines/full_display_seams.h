// The program's own answers to what System Details asks of other windows: the file dialogs and
// the main window's handling of the keys released in System Details.
// Windows that are not made yet are left empty; the options windows join in their own wiring.
#pragma once
class TMasterDisplay;
class TQYFullDisplay;

void InstallFullDisplaySeams(TQYFullDisplay& window, TMasterDisplay& master);
