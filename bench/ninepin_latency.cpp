// Reply latency of Vistrel's 9-pin port: from the last byte of a command written by an outside
// master to the last byte of its reply read back, over a pseudo-terminal, while the simulated
// unit drives Vistrel's refresh 25 times a second through QYServer. Prints the median and the
// 99th percentile for a command answered by the port itself (device type), one answered by the
// interpreter from the model (current time) and one forwarded to the server (stop).
//
// Run from the build tree: QY_BIN_DIR=build/bin QY_RUNTIME_DIR=<empty folder>
//   QY_SECTION=/<name> QT_QPA_PLATFORM=offscreen build/bin/bench_ninepin_latency [count]

#include "tests/e2e_ninepin/ninepin_master.h"
#include "tests/e2e_support/processes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace qy::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kUnitCom = 16;
constexpr int kNinePinCom = 17;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v.at(i);
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    ProgramFolder folder("ninepin_latency");
    const fs::path server = folder.copy("QYServer");
    const fs::path vistrel = folder.copy("Vistrel");
    std::stringstream shipped;
    shipped << std::ifstream(binDir() / "Vistrel.def").rdbuf();
    std::ofstream(folder / "Vistrel.def") << ninePinDefaults(shipped.str(), kNinePinCom, 20);
    NinePinMaster master(kNinePinCom);
    UnitSim unit(kUnitCom);
    if (!unit.ready() || !seedServerPort(folder / "QYServer.ini", kUnitCom)) {
        std::fputs("the simulated unit did not start\n", stderr);
        return 1;
    }
    Child serverRun(server, {});
    Child display(vistrel, {}, {"QY_TRACE=1"});
    if (!display.waitForText("9-pin port: COM17 open") ||
        !display.waitForText("display: timecode ")) {
        std::fputs("Vistrel did not open its 9-pin port\n", stderr);
        return 1;
    }
    // Let the refresh settle into its 25 updates a second.
    waitUntil([] { return false; }, std::chrono::milliseconds(1000));

    const std::pair<const char*, Bytes> commands[] = {
        {"device type (port)", {0x00, 0x11}},
        {"current time (interpreter)", {0x61, 0x0C, 0x01}},
        {"stop (forwarded)", {0x20, 0x00}},
    };
    std::printf("%-28s %8s %10s %10s %10s\n", "command", "count", "median ms", "p99 ms", "max ms");
    for (const auto& [name, command] : commands) {
        std::vector<double> ms;
        int lost = 0;
        for (int i = 0; i < count; ++i) {
            display.drain();
            master.write(NinePinMaster::sealed(command));
            const auto sent = Clock::now();
            const Bytes reply = master.readReply(std::chrono::milliseconds(1000));
            const auto got = Clock::now();
            if (reply.empty()) {
                ++lost;
                master.drain();
                continue;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(got - sent).count());
        }
        if (ms.empty()) {
            std::printf("%-28s no replies\n", name);
            continue;
        }
        std::printf("%-28s %8zu %10.3f %10.3f %10.3f%s\n", name, ms.size(), percentile(ms, 0.5),
                    percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()),
                    lost ? " (some unanswered)" : "");
    }
    serverRun.signal(SIGTERM);
    serverRun.waitForExit();
    display.waitForExit();
    return 0;
}
