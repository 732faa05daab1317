// The real program: a copy of Vistrel in a folder of its own (it keeps its files beside it),
// under the offscreen platform, watched through its trace output.
#include "tempdir.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto Patience = 60s; // generous: a loaded machine, and the splash waits 3 s

class Program {
public:
    Program(const fs::path& exe, const std::vector<std::string>& extraEnv) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = exe.string();
        char* argv[] = {path.data(), nullptr};
        const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " + path);
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(err_);
    }

    // Reads the program's standard error until a line holds the text.
    bool waitForLine(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (output_.find(text) != std::string::npos)
                return true;
            pollfd p{err_, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buf[512];
                const ssize_t n = ::read(err_, buf, sizeof buf);
                if (n <= 0)
                    return output_.find(text) != std::string::npos;
                output_.append(buf, static_cast<std::size_t>(n));
            }
        }
        return false;
    }
    bool running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }
    // Waits for the end; the exit code, or -1 when it did not end in time or ended by a signal.
    int waitForExit() {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    int status_ = 0;
    std::string output_;
};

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
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().extension() == ".so")
                fs::create_symlink(entry.path(), dir / entry.path().filename());
    }
    std::unique_ptr<Program> start() {
        return std::make_unique<Program>(
            exe, std::vector<std::string>{"QY_TRACE=1", "QT_QPA_PLATFORM=offscreen"});
    }
    std::string value(const std::string& section, const std::string& key) {
        // A line-based look-up is enough for these files.
        const std::string text = readFile(ini);
        auto s = text.find("[" + section + "]");
        if (s == std::string::npos)
            return "<no section>";
        const auto end = text.find("\n[", s + 1);
        const auto k = text.find("\n" + key + "=", s);
        if (k == std::string::npos || k > end)
            return "<absent>";
        const auto v = k + key.size() + 2;
        return text.substr(v, text.find('\n', v) - v);
    }
};

TEST_F(VistrelStartup, FirstStartRunsAndClosingSavesTheWindows) {
    auto vistrel = start();
    ASSERT_TRUE(vistrel->waitForLine("Vistrel: running")) << vistrel->output();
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
    ASSERT_TRUE(vistrel->waitForLine("Vistrel: running")) << vistrel->output();
    vistrel->signal(SIGTERM);
    EXPECT_EQ(vistrel->waitForExit(), 0);
    // What was restored is what closing saved again.
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FLeft"), "123");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FTop"), "45");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FontSize"), "17");
    EXPECT_EQ(value("Current", "<FORM>MasterDisplay_FontName"), "Liberation Sans");
    EXPECT_EQ(value("App", "Exe"), "Vistrel"); // in the program file's own letter case
    EXPECT_EQ(vistrel->output().find("message:"), std::string::npos) << vistrel->output();
}

TEST_F(VistrelStartup, SecondCopyReportsAndLeavesTheFirstAlone) {
    auto first = start();
    ASSERT_TRUE(first->waitForLine("Vistrel: running")) << first->output();
    const std::string settingsBefore = readFile(ini);
    auto second = start();
    EXPECT_TRUE(second->waitForLine("message: The Vistrel is already running."))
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
    EXPECT_TRUE(vistrel->waitForLine("message: Default settings file is missing:"))
        << vistrel->output();
    vistrel.reset();
    EXPECT_FALSE(fs::exists(ini));
}

} // namespace
