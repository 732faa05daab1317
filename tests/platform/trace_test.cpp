#include "platform/trace.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a fresh process, with QY_TRACE as given (nullptr: not set), writes to standard error
// while one action runs. A process reads the variable once, so each case needs its own.
template <class F> std::string stderrOfProcess(const char* traceValue, F action) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        if (traceValue)
            setenv("QY_TRACE", traceValue, 1);
        else
            unsetenv("QY_TRACE");
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        action();
        _exit(0);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    return text;
}

TEST(Trace, WritesToStandardErrorOnlyWhenEnabled) {
    struct Case {
        const char* value; // nullptr: not set
        const char* expected;
    };
    const Case cases[] = {{nullptr, "off"}, {"", "off"}, {"1", "on03 - 0000abcd 00000001\n"}};
    for (const auto& c : cases) {
        const std::string seen = stderrOfProcess(c.value, [] {
            const char* state = qy::platform::tracing() ? "on" : "off";
            [[maybe_unused]] const auto n = write(STDERR_FILENO, state, std::strlen(state));
            qy::platform::trace("03 - 0000abcd 00000001");
        });
        EXPECT_EQ(seen, c.expected) << (c.value ? c.value : "unset");
    }
}

} // namespace
