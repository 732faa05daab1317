// Diagnostic lines on standard error while QY_TRACE is set.
#include "trace.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qy::platform {

bool tracing() {
    static const bool on = [] {
        const char* value = std::getenv("QY_TRACE");
        return value && *value;
    }();
    return on;
}

void trace(std::string_view line) {
    if (!tracing())
        return;
    std::string out(line);
    out += '\n';
    // One write per line so that lines of several processes do not interleave.
    std::string_view rest(out);
    while (!rest.empty()) {
        const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace qy::platform
