// A synchronous send round trip between two processes over the message layer: this program and
// a forked child that serves one window from its event loop.
#include "platform/winmsg/winmsg.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qy::winmsg;

namespace {

constexpr std::uint32_t kEcho = 0x500;

struct Child {
    pid_t pid = -1;
    HWND hwnd = 0;
};

// Forked before this process uses the layer, so that the child has an endpoint of its own.
Child startEchoProcess() {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const HWND hwnd = createWindow([](const Message& m) -> std::int32_t {
            if (m.copyData)
                return static_cast<std::int32_t>(m.copyData->bytes.size());
            return static_cast<std::int32_t>(m.wParam + m.lParam);
        });
        if (write(fds[1], &hwnd, sizeof(hwnd)) != sizeof(hwnd))
            _exit(1);
        while (getppid() != 1)
            processEvents(1000);
        _exit(0);
    }
    close(fds[1]);
    HWND hwnd = 0;
    if (read(fds[0], &hwnd, sizeof(hwnd)) != sizeof(hwnd))
        hwnd = 0;
    close(fds[0]);
    return {pid, hwnd};
}

Child& echoProcess() {
    static Child child = startEchoProcess();
    return child;
}

void BM_SendMessageRoundTrip(benchmark::State& state) {
    const HWND peer = echoProcess().hwnd;
    std::uint32_t i = 0;
    for (auto _ : state) {
        if (sendMessage(peer, kEcho, i, 1) != static_cast<std::int32_t>(i + 1)) {
            state.SkipWithError("wrong answer");
            break;
        }
        ++i;
    }
}
BENCHMARK(BM_SendMessageRoundTrip);

void BM_SendCopyDataRoundTrip(benchmark::State& state) {
    const HWND peer = echoProcess().hwnd;
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(sendCopyData(peer, 0, 0x8B000000, bytes));
}
BENCHMARK(BM_SendCopyDataRoundTrip)->Arg(16)->Arg(256);

} // namespace

int main(int argc, char** argv) {
    const Child child = echoProcess();
    if (child.hwnd == 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
    return 0;
}
