// The administrator's commands of Vistrel for the options password, run as the program itself:
// the password is read twice from the controlling terminal (a pseudo-terminal here) without
// echo and kept as a hash in the settings file; no window is made (no display is given), and a
// running Vistrel (its lock held, its store open) neither stops the command nor loses the
// change, and takes the new password at once.
#include "display/options/options_password.h"
#include "display/options/options_password_command.h"
#include "frame/password_hash.h"
#include "frame/settings_file.h"
#include "platform/single_instance.h"
#include "tests/e2e_support/processes.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qy::e2e;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// The child's side: no display, so that a window made by mistake ends the program.
[[noreturn]] void execVistrel(const fs::path& exe, const std::vector<std::string>& args) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
}

// Reads what the child writes until it ends (or the patience is spent); each typed text (a line
// with its end, or Ctrl-D) is sent once the prompt before it has appeared.
Outcome collect(pid_t pid, int fd,
                const std::vector<std::pair<std::string, std::string>>& dialogue) {
    Outcome run;
    std::size_t next = 0, from = 0;
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        if (next < dialogue.size()) {
            const std::size_t at = run.output.find(dialogue[next].first, from);
            if (at != std::string::npos) {
                const std::string& typed = dialogue[next].second;
                [[maybe_unused]] const auto n = ::write(fd, typed.data(), typed.size());
                from = at + dialogue[next].first.size();
                ++next;
            }
        }
        pollfd p{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline)
            break;
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[512];
        const auto n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break; // the child has closed its end
        run.output.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    if (std::chrono::steady_clock::now() > deadline)
        ::kill(pid, SIGKILL); // it hangs: end it, the test has failed
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    ::close(fd);
    return run;
}

// With a pseudo-terminal as the program's controlling terminal and all its input and output.
Outcome onTerminal(const fs::path& exe, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& dialogue = {}) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0)
        execVistrel(exe, args);
    return collect(pid, master, dialogue);
}

// Without any terminal: a session of its own, input from /dev/null, output to a pipe.
Outcome withoutTerminal(const fs::path& exe, const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        execVistrel(exe, args);
    }
    ::close(out[1]);
    return collect(pid, out[0], {});
}

class PasswordCommand : public ::testing::Test {
protected:
    void SetUp() override {
        vistrel = folder.copy("Vistrel");
        folder.copy("Vistrel.def");
    }
    std::string stored() {
        return qy::IniFile(folder / "Vistrel.ini").readString("App", "OptionsPassword", "<none>");
    }
    Outcome set(const std::string& first, const std::string& second) {
        return onTerminal(
            vistrel, {"--set-options-password"},
            {{"New options password: ", first + "\n"}, {"Type it again: ", second + "\n"}});
    }

    ProgramFolder folder{"password-command"};
    fs::path vistrel;
};

TEST_F(PasswordCommand, SetsAHashReadWithoutEchoWhileVistrelRuns) {
    // A Vistrel that runs: its single-instance lock and its settings store.
    qy::platform::SingleInstanceLock running("VistrelOneCopy");
    ASSERT_TRUE(running.held());
    TQYSettingsFile store(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    options::TOptionsPassword password(
        {[&] {
             return store.ReadValue(qy::settings::AppSection, options::OptionsPasswordSetting, "");
         },
         {}});
    ASSERT_FALSE(password.IsSet());

    const Outcome run = set("se cret", "se cret");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("se cret"), std::string::npos) << "typed without echo";
    EXPECT_TRUE(qy::IsPasswordHash(QString::fromStdString(stored()))) << stored();
    EXPECT_TRUE(password.Check("se cret")) << "the running program takes it at once";
    EXPECT_FALSE(password.Check("secret"));

    // What the running program writes afterwards, its writes at the end included, leaves the
    // password alone.
    store.WriteInteger("Armtype", 2);
    store.WriteOwnerMarker();
    EXPECT_TRUE(password.Check("se cret"));

    const Outcome cleared = onTerminal(vistrel, {"--clear-options-password"});
    EXPECT_EQ(cleared.exitCode, 0) << cleared.output;
    EXPECT_EQ(stored(), "");
    EXPECT_FALSE(password.IsSet());
}

// Ctrl-D at either prompt ends the input: no password is given. A password longer than the
// longest kept is refused whole, not cut; one of that length is kept.
TEST_F(PasswordCommand, RefusesWithoutChangingAnything) {
    const std::string longest(options::kMaxOptionsPasswordBytes, 'p');
    ASSERT_EQ(set(longest, longest).exitCode, 0);
    const std::string before = stored();
    ASSERT_TRUE(
        qy::PasswordMatches(QString::fromStdString(longest), QString::fromStdString(before)));
    const std::string tooLong = longest + "q";
    struct Case {
        std::function<Outcome()> run;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases{
        {[&] { return set("one", "two"); }, 1, "differ"},
        {[&] { return set("", ""); }, 1, "--clear-options-password"},
        {[&] { return withoutTerminal(vistrel, {"--set-options-password"}); }, 1, "terminal"},
        {[&] {
             return onTerminal(vistrel, {"--set-options-password"},
                               {{"New options password: ", "\x04"}});
         },
         1, "no password was given"},
        {[&] {
             return onTerminal(
                 vistrel, {"--set-options-password"},
                 {{"New options password: ", "first\n"}, {"Type it again: ", "\x04"}});
         },
         1, "no password was given"},
        {[&] { return set(tooLong, tooLong); }, 1, "longer than 1024 bytes"},
        {[&] {
             return onTerminal(vistrel, {"--set-options-password", "--clear-options-password"});
         },
         2, "one of"},
    };
    for (const Case& c : cases) {
        const Outcome run = c.run();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(stored(), before);
    }
}

// What the settings store says at the start keeps its line breaks on the terminal: a line break
// of a message is a new line there, never a return that writes over the line.
TEST_F(PasswordCommand, AStartMessageKeepsItsLineBreaksOnTheTerminal) {
    const std::string big = "[App]\nExe=Vistrel\n; " + std::string(qy::MaxIniFileSize, 'x') + "\n";
    {
        std::ofstream out(folder / "Vistrel.ini", std::ios::binary);
        out << big;
    }
    const Outcome run = set("secret", "secret");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string ini = (folder / "Vistrel.ini").string();
    // The terminal ends each line with CR LF.
    EXPECT_NE(run.output.find("Vistrel: Settings file may be corrupted.\r\n" + ini +
                              " is larger than 4 MiB.\r\nThe factory values are in use"),
              std::string::npos)
        << run.output;
    for (std::size_t at = run.output.find('\r'); at != std::string::npos;
         at = run.output.find('\r', at + 1))
        EXPECT_EQ(run.output.substr(at, 2), "\r\n") << "a bare return at " << at;
    EXPECT_EQ(std::filesystem::file_size(folder / "Vistrel.ini"), big.size());
}

} // namespace
