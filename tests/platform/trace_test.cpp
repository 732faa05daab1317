#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// What trace writes to standard error while one action runs.
template <class F> std::string capturedStderr(F action) {
    char path[] = "/tmp/qytraceXXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    action();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

TEST(Trace, WritesToStandardErrorOnlyWhenEnabled) {
    struct Case {
        const char* value; // nullptr: not set
        const char* expected;
    };
    const Case cases[] = {{nullptr, ""}, {"", ""}, {"1", "03 - 0000abcd 00000001\n"}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("QY_TRACE", c.value, 1);
        else
            unsetenv("QY_TRACE");
        EXPECT_EQ(capturedStderr([] { qy::platform::trace("03 - 0000abcd 00000001"); }), c.expected)
            << (c.value ? c.value : "unset");
    }
    unsetenv("QY_TRACE");
}

} // namespace
