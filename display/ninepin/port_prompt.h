// The 9-pin port's own prompt for port number 0: the ports of this machine as "COMn", one to
// choose; the chosen number, or 0 when cancelled or none is listed.
#pragma once
class QWidget;

int promptForNinePinPort(QWidget* parent);
