#include "qt_app.h"

#include <gtest/gtest.h>

namespace qytest {
namespace {

int g_argc = 1;
char g_name[] = "frametest";
char* g_argv[] = {g_name, nullptr};
// Lives until the process ends, as the program's windows do.
QApplication* g_app = nullptr;

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override { App(); }
};

const auto* const g_registered = testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QApplication& App() {
    if (!g_app) {
        g_app = new QApplication(g_argc, g_argv);
    }
    return *g_app;
}

} // namespace qytest
