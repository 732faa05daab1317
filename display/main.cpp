// Vistrel's entry point.
#include "display/options/options_password_command.h"
#include "display/vistrel_startup.h"
#include "platform/program_files.h"
#include "platform/terminal_entry.h"

#include <iostream>
#include <stdexcept>

// Runs a password command to its end when the arguments hold one, and otherwise hands the
// arguments to RunVistrel. Either way the result becomes the exit code.
int main(int argc, char** argv) {
    // The administrator's password commands end without a window.
    if (const auto command = options::PasswordCommandOf(argc, argv)) {
        try {
            return options::RunPasswordCommand(*command, qy::platform::programPath(),
                                               qy::platform::ReadHiddenLine, std::cerr);
        } catch (const std::runtime_error& e) {
            // Errors of the command end as one line on stderr and exit code 1.
            std::cerr << "Vistrel: " << e.what() << "\n";
            return 1;
        }
    }
    return RunVistrel(argc, argv);
}
