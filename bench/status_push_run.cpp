// measure_status_push: the status push as a user's machine runs it. The simulated unit streams at
// 25 frames a second on a pseudo-terminal, a real QYServer serves it, and 8 client processes
// (mode 0, format A, as the display program connects) time-stamp their SVM_FRAMEEDGE handler.
// Reports, over a measuring window after a warm-up:
//   - the time from the unit's write of each system-status frame to the last client having
//     handled its update, and to the first (median, 99th percentile, maximum), frames matched by
//     master position;
//   - the CPU use of the server and of the unit (from /proc/<pid>/stat) and their wake-ups (the
//     voluntary context switches of all their threads, from /proc/<pid>/task/*/status).
//
// With --floor, a bare server takes QYServer's place: a loop with no event framework that reads
// the same stream, asks for status as the link does, and sends each system-status frame's update
// to 8 bare client processes over socket pairs, collecting their answers as the push does. Its
// figures are the least this machine's kernel allows for the push, to judge QYServer's against.
//
// usage: measure_status_push [--floor] [seconds] [warm-up seconds]      (defaults 20 and 3)
// The programs are taken from QY_BIN_DIR, else from this program's folder.

#include "model/link_frame.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/e2e_support/processes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>

using namespace qy::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 8;
constexpr int kCom = 17;
constexpr std::size_t kStamps = 4096; // per client, a ring

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// What the clients write and this program reads: shared, set up before the clients fork.
struct Stamp {
    std::uint32_t position = 0;
    std::int64_t ns = 0;
};
struct ClientStamps {
    std::atomic<std::uint32_t> count{0};
    std::array<Stamp, kStamps> ring{};
};

void stamp(ClientStamps& stamps, std::uint32_t position) {
    const std::uint32_t n = stamps.count.load(std::memory_order_relaxed);
    stamps.ring[n % kStamps] = {position & 0xFFFFFFu, nowNs()};
    stamps.count.store(n + 1, std::memory_order_release);
}

// A client process: connects once the server's window exists and stamps every update.
[[noreturn]] void runClient(ClientStamps& stamps) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const qy::winmsg::HWND hwnd =
        qy::winmsg::createWindow([&stamps](const qy::winmsg::Message& m) -> std::int32_t {
            if (m.msg == qy::SVM_FRAMEEDGE)
                stamp(stamps, m.wParam);
            return 1;
        });
    while (QYServer_ConnectClient(hwnd, 0, 0, 4, 0) != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QYServer_ClientName(hwnd, "measuring client");
    for (;;)
        qy::winmsg::processEvents(-1);
}

// A bare client: answers every record on its socket at once, stamping the position it carries.
[[noreturn]] void runBareClient(int fd, ClientStamps& stamps) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::array<std::uint8_t, 32> record{};
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, -1);
        if (recv(fd, record.data(), record.size(), 0) <= 0)
            _exit(0);
        std::uint32_t position = 0;
        std::memcpy(&position, record.data(), sizeof position);
        stamp(stamps, position);
        send(fd, record.data(), record.size(), 0);
    }
}

// The bare server: the system calls the push cannot do without, and nothing else.
[[noreturn]] void runBareServer(const std::string& device, const std::vector<int>& clients) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int port = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (port < 0)
        _exit(1);
    termios raw{};
    tcgetattr(port, &raw);
    cfmakeraw(&raw);
    tcsetattr(port, TCSANOW, &raw);
    qy::LinkFrameRing ring;
    qy::LinkFrame frame;
    unsigned frames = 0;
    std::array<std::uint8_t, 256> bytes{};
    std::array<std::uint8_t, 32> record{};
    std::vector<pollfd> answers(clients.size());
    for (;;) {
        pollfd p{port, POLLIN, 0};
        if (poll(&p, 1, -1) <= 0)
            continue;
        const ssize_t n = read(port, bytes.data(), qy::LinkFrameRing::Capacity - ring.pending());
        if (n <= 0 || !ring.store(std::span(bytes.data(), static_cast<std::size_t>(n))))
            continue;
        while (ring.extract(frame)) {
            // The status request (02 A0 85 01 28), every 32nd frame, as the link sends it while the
            // unit talks and its queue is empty.
            if (++frames % 32 == 0) {
                const std::array<std::uint8_t, 5> request{0x02, 0xA0, 0x85, 0x01, 0x28};
                (void)!write(port, request.data(), request.size());
            }
            if (frame.cmd2() != 0xA0 || frame.dataCount() < 5 || frame[2] != 0x80)
                continue;
            const std::uint32_t position =
                static_cast<std::uint32_t>(frame[4]) << 16 | frame[5] << 8 | frame[6];
            std::memcpy(record.data(), &position, sizeof position);
            for (std::size_t i = 0; i < clients.size(); ++i) {
                send(clients[i], record.data(), record.size(), MSG_DONTWAIT);
                answers[i] = {clients[i], POLLIN, 0};
            }
            for (std::size_t left = clients.size(); left > 0;) {
                if (poll(answers.data(), answers.size(), 2000) <= 0)
                    break;
                for (pollfd& a : answers) {
                    if (a.fd >= 0 && a.revents != 0) {
                        recv(a.fd, record.data(), record.size(), MSG_DONTWAIT);
                        a.fd = -1;
                        --left;
                    }
                }
            }
        }
    }
}

// CPU time (ticks) and voluntary context switches of a process, all threads.
struct Usage {
    double cpuSeconds = 0;
    long long wakeUps = 0;
};
Usage usageOf(pid_t pid) {
    Usage u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks) start at state, field 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    u.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:"))
                u.wakeUps += std::stoll(line.substr(line.find(':') + 1));
    }
    return u;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

double percentile(const std::vector<double>& sorted, double q) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

} // namespace

int main(int argc, char** argv) {
    const bool floor = argc > 1 && std::string_view(argv[1]) == "--floor";
    if (floor) {
        --argc;
        ++argv;
    }
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int warmUp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    const std::string tag = std::to_string(getpid());
    const fs::path runtime = fs::temp_directory_path() / ("qy-measure-push-" + tag);
    setenv("QY_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QY_SECTION", ("/qy-measure-push-" + tag).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("QY_BIN_DIR"))
        setenv("QY_BIN_DIR", fs::canonical("/proc/self/exe").parent_path().c_str(), 1);
    unsetenv("QY_TRACE");
    fs::create_directories(runtime);

    auto* stamps =
        static_cast<ClientStamps*>(mmap(nullptr, sizeof(ClientStamps) * kClients,
                                        PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (stamps == MAP_FAILED)
        return 1;
    for (int i = 0; i < kClients; ++i)
        new (&stamps[i]) ClientStamps;

    int rc = 0;
    std::vector<pid_t> clients;
    {
        Child unit(binDir() / "unitsim", {"--com", std::to_string(kCom), "--stamp"});
        if (!unit.waitForText("COM" + std::to_string(kCom) + " ")) {
            std::fprintf(stderr, "the unit did not start: %s\n", unit.output().c_str());
            return 1;
        }
        ProgramFolder folder("server");
        std::optional<Child> server;
        pid_t serverPid = 0;
        if (floor) {
            // "COM17 /dev/pts/N": the unit's first line names the device.
            const std::string first = unit.output().substr(0, unit.output().find('\n'));
            const std::string device = first.substr(first.find(' ') + 1);
            std::vector<int> ends;
            for (int i = 0; i < kClients; ++i) {
                std::array<int, 2> pair{};
                if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair.data()) != 0)
                    return 1;
                const pid_t pid = fork();
                if (pid == 0) {
                    close(pair[0]);
                    runBareClient(pair[1], stamps[i]);
                }
                close(pair[1]);
                ends.push_back(pair[0]);
                clients.push_back(pid);
            }
            serverPid = fork();
            if (serverPid == 0)
                runBareServer(device, ends);
            clients.push_back(serverPid);
            for (int fd : ends)
                close(fd);
        } else {
            const fs::path serverExe = folder.copy("QYServer");
            if (!seedServerPort(folder / "QYServer.ini", kCom)) {
                std::fputs("cannot set the server's port\n", stderr);
                return 1;
            }
            server.emplace(serverExe, std::vector<std::string>{});
            serverPid = server->pid();
            // Forked before this process uses the message layer: each client has its own
            // endpoint.
            for (int i = 0; i < kClients; ++i) {
                const pid_t pid = fork();
                if (pid == 0)
                    runClient(stamps[i]);
                clients.push_back(pid);
            }
        }
        const bool streaming = waitUntil([&] {
            return std::all_of(stamps, stamps + kClients, [](const ClientStamps& s) {
                return s.count.load(std::memory_order_acquire) > 0;
            });
        });
        if (!streaming) {
            std::fprintf(stderr, "the clients get no updates\nserver: %s\n",
                         server ? server->output().c_str() : "(bare)");
            rc = 1;
        } else {
            std::printf("%s pid %d, unitsim pid %d\n", floor ? "bare server" : "server", serverPid,
                        unit.pid());
            std::fflush(stdout);
            waitUntil([] { return false; }, std::chrono::seconds(warmUp));
            const std::string loadBefore = loadAverage();
            const std::size_t outputFrom = unit.output().size();
            const Usage serverBefore = usageOf(serverPid);
            const Usage unitBefore = usageOf(unit.pid());
            const std::int64_t from = nowNs();
            waitUntil([] { return false; }, std::chrono::seconds(seconds));
            const std::int64_t until = nowNs();
            const Usage serverAfter = usageOf(serverPid);
            const Usage unitAfter = usageOf(unit.pid());
            // Answers to the last frames may still be on their way.
            waitUntil([] { return false; }, std::chrono::milliseconds(500));

            // The earliest and latest stamps of each position over all clients, and how many
            // clients had it.
            struct Handled {
                std::int64_t first = std::numeric_limits<std::int64_t>::max();
                std::int64_t last = 0;
                int count = 0;
            };
            std::map<std::uint32_t, Handled> handled;
            for (int i = 0; i < kClients; ++i) {
                const std::uint32_t n = stamps[i].count.load(std::memory_order_acquire);
                for (std::uint32_t k = n > kStamps ? n - kStamps : 0; k < n; ++k) {
                    const Stamp& s = stamps[i].ring[k % kStamps];
                    Handled& h = handled[s.position];
                    h.first = std::min(h.first, s.ns);
                    h.last = std::max(h.last, s.ns);
                    ++h.count;
                }
            }
            std::vector<double> latencies;
            std::vector<double> firstLatencies;
            int written = 0;
            for (const std::string& line : linesStartingWith(unit.output(), "S ", outputFrom)) {
                std::istringstream in(line);
                std::uint32_t position = 0;
                long long ns = 0;
                in >> std::hex >> position >> std::dec >> ns;
                if (ns < from || ns >= until)
                    continue;
                ++written;
                const auto it = handled.find(position);
                if (it != handled.end() && it->second.count == kClients) {
                    latencies.push_back(static_cast<double>(it->second.last - ns) / 1000.0);
                    firstLatencies.push_back(static_cast<double>(it->second.first - ns) / 1000.0);
                }
            }
            const double span = static_cast<double>(until - from) / 1e9;
            std::printf("load average before: %s\n", loadBefore.c_str());
            std::printf("measured %.1f s: %d system-status frames written, %zu reached all %d "
                        "clients\n",
                        span, written, latencies.size(), kClients);
            if (!latencies.empty()) {
                const auto line = [](const char* which, std::vector<double>& values) {
                    std::ranges::sort(values);
                    std::printf("unit's write to the %s client handled (us): median %.0f, "
                                "p99 %.0f, max %.0f\n",
                                which, percentile(values, 0.5), percentile(values, 0.99),
                                values.back());
                };
                line("last", latencies);
                // Against the last client's figures: how much of the time is the server's way to
                // the first client, how much the clients' spread.
                line("first", firstLatencies);
            }
            const auto show = [span](const char* name, const Usage& a, const Usage& b) {
                std::printf("%-8s CPU %.2f %% of a core, %.1f wake-ups a second\n", name,
                            100.0 * (b.cpuSeconds - a.cpuSeconds) / span,
                            static_cast<double>(b.wakeUps - a.wakeUps) / span);
            };
            show(floor ? "bare" : "server", serverBefore, serverAfter);
            show("unitsim", unitBefore, unitAfter);
            std::printf("load average after: %s\n", loadAverage().c_str());
            if (latencies.empty())
                rc = 1;
        }
        for (pid_t pid : clients) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    shm_unlink(std::getenv("QY_SECTION")); // in case the server could not remove it
    std::error_code ignored;
    fs::remove_all(runtime, ignored);
    return rc;
}
