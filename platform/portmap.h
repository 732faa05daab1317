// The serial port map: port numbers "COMn" stand for Linux devices.
//   "COMn" is the device named by the link COMn in the port map folder ($QY_COM_DIR, else the
//   runtime folder's com/), else /dev/ttyS(n-1).
// A user points a link at a USB adapter; tests point one at a pseudo-terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qy::platform {

// The port map folder (not created here).
std::string comDir();
// The port map folder, created with mode 0700 when missing.
std::string ensureComDir();
// "COMn".
std::string comName(int number);
// The device for port n (n >= 1): the link's path when the link exists, else /dev/ttyS(n-1).
// Empty for n < 1.
std::string portDevice(int number);
// The numbers of the COMn links in the port map folder, ascending.
std::vector<int> linkedPorts();
// The port number of a device path /dev/ttySk (k + 1), if it is one.
std::optional<int> comNumberOfDevice(const std::string& path);

} // namespace qy::platform
