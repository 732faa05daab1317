// Vistrel's start-up: one copy only, the splash, the windows in their fixed order, every
// settings-aware window restored, then the message loop.
#pragma once

// Runs the program and returns its exit code.
int RunVistrel(int argc, char** argv);
