// Joins Preferences and the password and alias form to the windows they serve: the master
// display (fonts, colour, response, MIDI devices, settings change) and System Details (its
// Options menu, the options password before System Setup, the alias entry).
#pragma once
class TOptionScr;
class TPasswordF;
class TMasterDisplay;
class TQYFullDisplay;

void ConnectOptionWindows(TOptionScr& options, TPasswordF& password, TMasterDisplay& master,
                          TQYFullDisplay& details);
