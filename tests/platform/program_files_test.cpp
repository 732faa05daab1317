/*
 * Checks where the program finds itself and how files beside it are named. One test uses the
 * running binary, the other a table of invented paths, which needs no such files on disk.
 */
#include "platform/program_files.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qy::platform;

TEST(ProgramFiles, OwnPathIsThisProgram) {
    const char* bin = std::getenv("QY_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // Test programs are built beside build/bin, in build/tests.
    EXPECT_EQ(programPath(), fs::path(bin).parent_path() / "tests" / "test_platform_program_files");
    EXPECT_EQ(programDir(), programPath().parent_path());
    // This program's name has no dot, so both naming rules agree here; the table below covers
    // where they differ.
    EXPECT_EQ(besideProgram("ini"), programDir() / "test_platform_program_files.ini");
    EXPECT_EQ(besideProgramCutAtFirstDot("mdl"), programDir() / "test_platform_program_files.mdl");
}

TEST(ProgramFiles, NamingRules) {
    struct Case {
        const char* program;
        const char* extension;
        const char* beside;
        const char* cutAtFirstDot;
    };
    // For QYServer.v2.bin with "ini", one rule appends to the whole name and gives
    // QYServer.v2.bin.ini. The other cuts at the first dot, not the last, and gives QYServer.ini.
    const Case cases[] = {
        {"/opt/qy/Vistrel", "ini", "/opt/qy/Vistrel.ini", "/opt/qy/Vistrel.ini"},
        {"/opt/qy/QYServer", "mdl", "/opt/qy/QYServer.mdl", "/opt/qy/QYServer.mdl"},
        {"/opt/qy/Vistrel.bin", "def", "/opt/qy/Vistrel.bin.def", "/opt/qy/Vistrel.def"},
        {"/opt/qy/QYServer.v2.bin", "ini", "/opt/qy/QYServer.v2.bin.ini", "/opt/qy/QYServer.ini"},
        // A dot in a folder name cuts nothing.
        {"/home/a.b/q.y/QYServer", "ini", "/home/a.b/q.y/QYServer.ini",
         "/home/a.b/q.y/QYServer.ini"},
        {"/home/a.b/QYServer.x", "mdl", "/home/a.b/QYServer.x.mdl", "/home/a.b/QYServer.mdl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(besideProgram(c.program, c.extension), fs::path(c.beside));
        EXPECT_EQ(besideProgramCutAtFirstDot(c.program, c.extension), fs::path(c.cutAtFirstDot));
    }
}
