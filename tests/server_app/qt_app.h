#pragma once
// One QApplication for a whole test program (offscreen platform under ctest). It lives until the
// process ends: torn down among the statics at exit, it crashed once a modal dialog had run.
#include <QApplication>
#include <gtest/gtest.h>

class QtApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};
