// Start-up wiring of the 9-pin input window: the master display's refresh and the function
// dispatcher reach its output lines and its visibility; its macro keys fire functions through the
// dispatcher with the master display as sender; keys released in it reach the master display's
// key handling.
#pragma once
class Ts9inf;
class TMasterDisplay;
class TSelFunctionF;

void ConnectNinePinWindow(Ts9inf& s9inf, TMasterDisplay& master, TSelFunctionF& functions);
void DisconnectNinePinWindow(TMasterDisplay& master, TSelFunctionF& functions);
