#pragma once
// A test of settings-aware windows under a window manager (openbox) on a private X server, with
// a settings store of its own; skipped where Xvfb or openbox is missing.
#include "frame/base_form.h"
#include "tests/machines/settings_fixture.h"
#include "tests/xwindows/x_app.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class ManagedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qytest::XApp();
        if (!qytest::HaveWindowManager())
            GTEST_SKIP() << "needs Xvfb and openbox";
        ASSERT_TRUE(dir.isValid());
        makeTestSettings(dir);
    }
    void TearDown() override {
        TQYForm::SetMainForm(nullptr);
        ReleaseSettingsFile();
    }

    QTemporaryDir dir;
};
