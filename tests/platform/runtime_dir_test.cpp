/*
 * Checks that runtimeDir() follows QY_RUNTIME_DIR, creates missing parent folders and brings the
 * folder's mode to 0700, even when it already exists.
 */
#include "platform/runtime_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(RuntimeDir, CreatedPrivateFromEnvironment) {
    // The process id keeps concurrent runs apart; clearing leftovers makes the call create the
    // folder.
    const fs::path base = fs::temp_directory_path() / ("qyrt-" + std::to_string(getpid()));
    fs::remove_all(base);
    const fs::path dir = base / "nested" / "run";
    setenv("QY_RUNTIME_DIR", dir.c_str(), 1);
    EXPECT_EQ(qy::platform::runtimeDir(), dir.string());
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder that became readable by others is made private again.
    chmod(dir.c_str(), 0755);
    qy::platform::runtimeDir();
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(base);
}
