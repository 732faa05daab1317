#pragma once
// One QApplication for a whole test program (offscreen platform under ctest).
#include <QApplication>
#include <gtest/gtest.h>

class QtApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
};
