// The status push to 8 client processes as a running server makes it: system-status frames come
// at the unit's frame rate (25 a second), the server and the clients sleep between them. Measured
// from a frame handed to the frame pipeline (parsed into the shared model, then the push) until
// the last client process has answered SVM_FRAMEEDGE (the push is synchronous, so until
// NotifyClients returns). Reports the median, the 99th percentile and the maximum of single
// frames, in repetitions.
#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "server/client_hub.h"
#include "server/qyn_hub_model.h"
#include "server/qyn_reply_model.h"
#include "server/unit_reply_parser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClients = 8;
constexpr auto kFramePeriod = std::chrono::microseconds(1'000'000 / 25);

struct NoActions : qy::server::ServerActions {
    void EnqueueFrame(const qy::LinkFrame&) override {}
    void StartBlockTransfer(std::uint32_t, qy::winmsg::HWND) override {}
    void SendSonyCommand(const qy::server::CommandArgs&, std::uint8_t, std::int8_t,
                         std::uint8_t) override {}
    void SetCaption(std::string_view) override {}
    void ShowMessage(std::string_view) override {}
};

// A client process: connects as Vistrel does (mode 0) once the server window exists, then
// answers every push with 1 from its event loop.
void runClient() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const qy::winmsg::HWND hwnd = qy::winmsg::createWindow(
        [](const qy::winmsg::Message& m) { return m.msg == qy::SVM_FRAMEEDGE ? 1 : 0; });
    while (QYServer_ConnectClient(hwnd, 0, 0, 4, 0) != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (;;)
        qy::winmsg::processEvents(-1);
}

std::vector<pid_t>& clientProcesses() {
    static std::vector<pid_t> pids;
    return pids;
}

// The server's side, kept over the repetitions: the clients connect once.
struct Server {
    qy::server::QynHubModel model;
    NoActions actions;
    qy::server::ClientHub hub{model, actions};
    qy::server::QynReplyModel replyModel;
    qy::server::UnitReplyParser parser{replyModel, {}};
    std::uint32_t position = 0;

    bool allConnected() const {
        return std::ranges::none_of(hub.clientSlots(), [](const auto& s) { return s.isFree(); });
    }
    // The pipeline's part for a system-status frame: parse, then push.
    void pipeline(const qy::LinkFrame& frame) {
        parser.ParseUnitReply(frame);
        hub.NotifyClients();
    }
};

Server& server() {
    static Server s;
    return s;
}

void BM_StatusPushToEightClients(benchmark::State& state) {
    Server& server = ::server();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!server.allConnected() && std::chrono::steady_clock::now() < deadline)
        qy::winmsg::processEvents(10);
    if (!server.allConnected()) {
        state.SkipWithError("the client processes did not connect");
        return;
    }

    // Until the frame's time the server serves its window, as its event loop would.
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    const auto awaitFrameTime = [&] {
        nextFrame = std::max(nextFrame + kFramePeriod, Clock::now()); // held up: no burst
        for (auto now = Clock::now(); now < nextFrame; now = Clock::now()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now);
            qy::winmsg::processEvents(static_cast<int>(left.count()));
        }
    };

    std::vector<double> samples;
    std::uint32_t& position = server.position;
    for (auto _ : state) {
        awaitFrameTime();
        // 19 A0 80 master position(3) status selected error bank checksum: 12 bytes.
        qy::LinkFrame frame(1, 0xA0);
        for (std::uint8_t b : {0x80, 0xFF, static_cast<int>(position >> 16 & 0xFF),
                               static_cast<int>(position >> 8 & 0xFF),
                               static_cast<int>(position & 0xFF), 0x03, 0x01, 0x00, 0x00})
            frame.append(b);
        frame.seal();
        ++position;
        const auto start = Clock::now();
        server.pipeline(frame);
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    if (!server.allConnected())
        state.SkipWithError("a client was dropped");
    if (getQY_MasterPosition() != position - 1)
        state.SkipWithError("the status frames were not parsed");
    std::ranges::sort(samples);
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
    state.counters["wire_us_12_bytes"] = 12.0 * 11.0 / 38400.0 * 1e6;
}
BENCHMARK(BM_StatusPushToEightClients)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    // Its own runtime folder and model block, so that a running server is not disturbed. The
    // model library attaches while the program loads, so the names must be set before it starts.
    if (!std::getenv("QY_SECTION")) {
        const std::string tag = std::to_string(getpid());
        setenv("QY_SECTION", ("/qy-bench-push-" + tag).c_str(), 1);
        setenv("QY_RUNTIME_DIR", ("/tmp/qy-bench-push-" + tag).c_str(), 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    // Forked before this process uses the message layer, so each client has its own endpoint.
    for (int i = 0; i < kClients; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            runClient();
            _exit(0);
        }
        clientProcesses().push_back(pid);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (pid_t pid : clientProcesses()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::getenv("QY_RUNTIME_DIR"), ignored);
    return 0;
}
