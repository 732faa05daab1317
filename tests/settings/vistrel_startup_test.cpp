// The real program: a copy of Vistrel in a folder of its own (it keeps its files beside it),
// under the offscreen platform, watched through its trace output.
#include "temp_dir.h"

#include "../e2e_support/processes.h"

#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

namespace fs = std::filesystem;
using qy::e2e::Child;

namespace {

// Runs a copy of the Vistrel executable as a child process and checks both its trace output and
// the ini file it leaves. SetUp lays out the program folder, start() launches the child there, and
// value() reads one key back from the ini file. Tests that let the program come up wait for
// "Vistrel: running" before they signal it or read its settings, and wait for the exit before
// checking what closing saved.
class VistrelStartup : public ::testing::Test {
protected:
    TempDir dir;
    fs::path exe = dir / "Vistrel";
    fs::path ini = dir / "Vistrel.ini";

    void SetUp() override {
        const char* bin = std::getenv("QY_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        fs::copy_file(fs::path(bin) / "Vistrel", exe);
        fs::copy_file(fs::path(bin) / "Vistrel.def", dir / "Vistrel.def");
        // Libraries are linked beside the copy rather than copied. Only names ending in exactly
        // ".so" directly in that folder match; a name such as "libx.so.1" has the extension ".1"
        // and is passed over.
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().extension() == ".so")
                fs::create_symlink(entry.path(), dir / entry.path().filename());
    }
    std::unique_ptr<Child> start() {
        return std::make_unique<Child>(
            exe, std::vector<std::string>{},
            std::vector<std::string>{"QY_TRACE=1", "QT_QPA_PLATFORM=offscreen"});
    }
    std::string value(const std::string& section, const std::string& key) {
        // A line-based look-up is enough for these files.
        const std::string text = readFile(ini);
        auto s = text.find("[" + section + "]");
        if (s == std::string::npos)
            return "<no section>";
        // For the last section this is npos, which no found position exceeds, so the test below
        // still accepts its keys.
        const auto end = text.find("\n[", s + 1);
        // The leading newline and the "=" make the whole key match, so "Exe" is not found inside
        // "LastExe=". A hit beyond the section's end belongs to a later section and counts as
        // absent.
        const auto k = text.find("\n" + key + "=", s);
        if (k == std::string::npos || k > end)
            return "<absent>";
        // k stands on the newline before the key, so 2 skips that newline and the "=". For "Exe"
        // the value starts at k + 5.
        const auto v = k + key.size() + 2;
        return text.substr(v, text.find('\n', v) - v);
    }
};

TEST_F(VistrelStartup, FirstStartRunsAndClosingSavesTheWindows) {
    auto vistrel = start();
    ASSERT_TRUE(vistrel->waitForText("Vistrel: running")) << vistrel->output();
    // The splash came first; it continues by itself.
    EXPECT_LT(vistrel->output().find("Vistrel: splash"),
              vistrel->output().find("Vistrel: running"));
    EXPECT_EQ(value("APP", "Exe"), "Vistrel"); // seeded from the defaults file
    EXPECT_EQ(value("USER\\<FACTORY DEFAULT>", "checkdisp"), "1");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FLeft"), "<no section>"); // factory answers
    vistrel->signal(SIGTERM); // the session ends: the main window closes
    EXPECT_EQ(vistrel->waitForExit(), 0);
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FState"), "1");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FVisible"), "1");
    EXPECT_NE(value("Current", "<FORM>MasterDisplay_FontName"), "<absent>");
    EXPECT_EQ(value("APP", "Exe"), "Vistrel");
}

TEST_F(VistrelStartup, RestoresStoredGeometryAndWritesTheOwnerOnClose) {
    writeFile(ini, "[App]\nExe=vistrel\n[Current]\ncheckdisp=0\n<FORM>MasterDisplay_FLeft=123\n"
                   "<FORM>MasterDisplay_FTop=45\n<FORM>MasterDisplay_FontSize=17\n"
                   "<FORM>MasterDisplay_FontName=Liberation Sans\n");
    auto vistrel = start();
    ASSERT_TRUE(vistrel->waitForText("Vistrel: running")) << vistrel->output();
    vistrel->signal(SIGTERM);
    EXPECT_EQ(vistrel->waitForExit(), 0);
    // What was restored is what closing saved again.
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FLeft"), "123");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FTop"), "45");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FontSize"), "17");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FontName"), "Liberation Sans");
    // value() compares letter case, so this also shows that the section is still headed "[App]" as
    // it was written, while the value "vistrel" has been replaced.
    EXPECT_EQ(value("App", "Exe"), "Vistrel"); // in the program file's own letter case
    EXPECT_EQ(vistrel->output().find("message:"), std::string::npos) << vistrel->output();
}

TEST_F(VistrelStartup, SecondCopyReportsAndLeavesTheFirstAlone) {
    auto first = start();
    ASSERT_TRUE(first->waitForText("Vistrel: running")) << first->output();
    // Taken once the first copy is running, so its own start-up writes are already included and a
    // later difference would come from the second start.
    const std::string settingsBefore = readFile(ini);
    auto second = start();
    EXPECT_TRUE(second->waitForText("message: The Vistrel is already running."))
        << second->output();
    EXPECT_EQ(second->output().find("Vistrel: running"), std::string::npos);
    second.reset(); // stands in for the operator closing the message
    EXPECT_EQ(readFile(ini), settingsBefore);
    EXPECT_TRUE(first->running());
    first->signal(SIGTERM);
    EXPECT_EQ(first->waitForExit(), 0);
}

TEST_F(VistrelStartup, MissingDefaultsFileEndsStartUpAndCreatesNothing) {
    fs::remove(dir / "Vistrel.def");
    auto vistrel = start();
    EXPECT_TRUE(vistrel->waitForText("message: Default settings file is missing:"))
        << vistrel->output();
    vistrel.reset();
    EXPECT_FALSE(fs::exists(ini));
}

} // namespace
