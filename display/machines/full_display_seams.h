#pragma once
// The program's own answers to what System Details asks of other windows: file dialogs, the
// options password. Windows that are not made yet are left empty.
class TQYFullDisplay;

void InstallFullDisplaySeams(TQYFullDisplay& window);
