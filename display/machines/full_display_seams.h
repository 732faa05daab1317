#pragma once
// The program's own answers to what System Details asks of other windows: the file dialogs.
// Windows that are not made yet are left empty; the options windows join in their own wiring.
class TQYFullDisplay;

void InstallFullDisplaySeams(TQYFullDisplay& window);
