// Starting another program detached, without arguments and never through a shell.
#pragma once
#include <QString>

namespace qy::platform {

// Starts a program detached from this process, with no arguments and never through a shell: the
// path is the program, whatever characters it holds. With a working folder given the program
// starts there, otherwise in this process's current folder. Returns false when the program
// cannot be started, with the reason in *error when error is given.
bool startProgram(const QString& program, const QString& workingDir = {}, QString* error = nullptr);

} // namespace qy::platform
