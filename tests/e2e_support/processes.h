#pragma once
// End-to-end test support: the real programs as child processes, each with its standard output
// and standard error read into a text that the test searches, and a folder of their own for
// the programs that keep their files beside them. Every wait reads the output of all live
// children, so no child ever blocks on a full pipe.
//
// The test program itself links neither the model library nor the client library, so it never
// holds the shared model block.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qy::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: a loaded two-core machine, and each program's splash waits its time.
inline constexpr auto Patience = std::chrono::seconds(60);

inline fs::path binDir() {
    const char* bin = std::getenv("QY_BIN_DIR");
    if (!bin)
        throw std::runtime_error("QY_BIN_DIR is not set");
    return bin;
}

// The folder of the test programs (build/tests), where the test's own helper programs are.
inline fs::path testsDir() {
    return fs::canonical("/proc/self/exe").parent_path();
}

class Child;

inline std::vector<Child*>& liveChildren() {
    static std::vector<Child*> children;
    return children;
}

class Child {
public:
    Child(const fs::path& exe, const std::vector<std::string>& args,
          const std::vector<std::string>& extraEnv = {}, bool withInput = false)
        : name_(exe.filename().string()) {
        int out[2];
        int in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || (withInput && ::pipe2(in, O_CLOEXEC) != 0))
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        if (withInput)
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        // The extra variables replace those of the same name (QT_QPA_PLATFORM, DISPLAY).
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view var(*e);
            const std::string_view name = var.substr(0, var.find('=') + 1);
            if (std::none_of(extraEnv.begin(), extraEnv.end(),
                             [&](const std::string& x) { return x.starts_with(name); }))
                env.emplace_back(var);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = exe.string();
        std::vector<std::string> argStore{path};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
        if (withInput) {
            ::close(in[0]);
            in_ = in[1];
        }
        if (rc != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + path);
        }
        liveChildren().push_back(this);
    }
    ~Child() {
        std::erase(liveChildren(), this);
        // Asked to end first (so a unit removes its port link), then made to.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, nullptr, 0);
                    break;
                }
                drain();
                std::this_thread::sleep_for(20ms);
            }
        }
        if (in_ >= 0)
            ::close(in_);
        ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    const std::string& name() const { return name_; }
    // The process id while the program runs, else -1.
    pid_t pid() const { return pid_; }
    // Everything the program wrote so far (standard output and standard error together).
    const std::string& output() const { return output_; }
    // Reads what is waiting, without blocking.
    void drain() {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                return;
            output_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // A line for the program's standard input.
    void send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const auto n = ::write(in_, text.data(), text.size());
    }
    void signal(int sig) {
        if (pid_ > 0)
            ::kill(pid_, sig);
    }
    bool running() {
        if (pid_ <= 0)
            return false;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // The exit code once the program has ended; -1 while it runs or after a signal ended it.
    int exitCode() const { return pid_ < 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

    // Waits (reading every child's output) until the text appears at or after `from`.
    bool waitForText(const std::string& text, std::size_t from = 0);
    // Waits until the program has ended; its exit code, or -1.
    int waitForExit();

private:
    std::string name_;
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    int status_ = 0;
    std::string output_;
};

// Runs until the condition holds or the patience is spent, reading every child's output.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = Patience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (Child* c : liveChildren())
            c->drain();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

inline bool Child::waitForText(const std::string& text, std::size_t from) {
    return waitUntil([&] { return output_.find(text, from) != std::string::npos; });
}

inline int Child::waitForExit() {
    waitUntil([&] { return !running(); });
    return exitCode();
}

// The lines of a text that start with the prefix, from the offset on, without the prefix.
inline std::vector<std::string> linesStartingWith(const std::string& text,
                                                  const std::string& prefix, std::size_t from = 0) {
    std::vector<std::string> lines;
    std::size_t at = from;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break; // an unfinished line is not read yet
        if (text.compare(at, prefix.size(), prefix) == 0)
            lines.push_back(text.substr(at + prefix.size(), end - at - prefix.size()));
        at = end + 1;
    }
    return lines;
}

// A folder with copies of programs of the build (they keep their files beside them) and links
// to the shared libraries and shipped files they load.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& name) {
        const char* runtime = std::getenv("QY_RUNTIME_DIR");
        dir_ = fs::path(runtime ? runtime : fs::temp_directory_path().string()) / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(binDir()))
            if (entry.path().extension() == ".so")
                fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    }
    const fs::path& dir() const { return dir_; }
    fs::path operator/(const std::string& file) const { return dir_ / file; }
    // Copies a program or a shipped file of the build into the folder; its path there.
    fs::path copy(const std::string& file) {
        fs::copy_file(binDir() / file, dir_ / file, fs::copy_options::overwrite_existing);
        return dir_ / file;
    }

private:
    fs::path dir_;
};

// The simulated unit on its pseudo-terminal, registered as COMn, printing what it receives.
class UnitSim {
public:
    // With input, the unit reads the operator's actions from lines sent to its process.
    explicit UnitSim(int com, std::vector<std::string> switches = {}, bool input = false)
        : com_(com),
          process_(binDir() / "unitsim", withCom(com, std::move(switches), input), {}, input) {}
    bool ready() { return process_.waitForText("COM" + std::to_string(com_) + " "); }
    Child& process() { return process_; }

private:
    static std::vector<std::string> withCom(int com, std::vector<std::string> switches,
                                            bool input) {
        switches.insert(switches.begin(), {"--com", std::to_string(com), "--log"});
        if (input)
            switches.push_back("--input");
        return switches;
    }
    int com_;
    Child process_;
};

// At the end of the test program, when every child has ended, the test's shared block is
// removed: a child ended by a signal (a program killed while its start-up message waits)
// cannot remove it itself.
class SharedBlockCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        if (const char* section = std::getenv("QY_SECTION"); section && *section)
            ::shm_unlink(section);
    }
};
inline ::testing::Environment* const sharedBlockCleanup =
    ::testing::AddGlobalTestEnvironment(new SharedBlockCleanup);

// The whole text of a file (empty when it cannot be read).
inline std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets the server's port number in its settings file with the serverport tool.
inline bool seedServerPort(const fs::path& settingsFile, int com) {
    Child tool(binDir() / "serverport", {settingsFile.string(), std::to_string(com)});
    return tool.waitForExit() == 0;
}

} // namespace qy::e2e
