// Starts a program detached, without arguments and never through a shell.
#include "program_launcher.h"

#include <QProcess>

namespace qy::platform {

bool startProgram(const QString& program, const QString& workingDir, QString* error) {
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("No program given");
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    if (process.startDetached())
        return true;
    if (error)
        *error = program + QStringLiteral(": ") + process.errorString();
    return false;
}

} // namespace qy::platform
