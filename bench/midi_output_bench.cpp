// The time from a new master position in a status update to the timecode message handed to
// the MIDI outputs: the master display's refresh with one output open, on a recording MIDI
// system (the refresh and message cost alone) and on a real JACK server of the benchmark's own
// (the whole path into RtMidi). Run with --benchmark_repetitions=10 for the median.
#include "display/master/frame_edge_refresh.h"
#include "display/midi/midi_outputs.h"
#include "platform/midi/fake_midi_system.h"
#include "tests/client/refresh_fakes.h"
#include "tests/e2e_support/jack_server.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// With `paced`, a pause outside the timing after each update lets JACK take the message out of
// RtMidi's buffer, as it does between real status updates (25 or 30 a second): otherwise the
// loop would measure how fast JACK empties a full buffer, not the hand-off.
void runUpdates(benchmark::State& state, TMidiOutputs& midi, bool paced = false) {
    app();
    Log log;
    FakeModel model;
    FakeFace face{log};
    TFrameEdgeRefresh refresh{face, model, TRefreshSeams{.midiOut = &midi}};
    std::uint32_t frames = 90000;
    for (auto _ : state) {
        refresh.frameedge(++frames & 0xFFFFFF, 0);
        if (paced) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            state.ResumeTiming();
        }
        log.clear();
    }
}

void BM_PositionToRecordingSystem(benchmark::State& state) {
    auto* fake = new qy::platform::midi::FakeMidiSystem;
    fake->outputs = {"desk:in"};
    TMidiOutputs midi{[fake] { return std::unique_ptr<qy::platform::midi::MidiSystem>(fake); }, {}};
    midi.OpenOutput(1, "desk:in");
    runUpdates(state, midi);
}
BENCHMARK(BM_PositionToRecordingSystem);

void BM_PositionToRtMidiOverJack(benchmark::State& state) {
    using namespace qy::e2e;
    ::setenv("QY_MIDI_API", "jack", 1);
    JackServer jack("qy-bench-" + std::to_string(::getpid()));
    if (!jack.ready()) {
        state.SkipWithError("jackd did not start");
        return;
    }
    auto reader = std::make_unique<MidiReader>("qy-bench-reader");
    {
        TMidiOutputs midi{[] { return qy::platform::midi::OpenMachineMidiSystem("qybench"); }, {}};
        if (!midi.OpenOutput(1, reader->port())) {
            state.SkipWithError("output did not open");
            return;
        }
        runUpdates(state, midi, true);
    }
    reader.reset();
}
BENCHMARK(BM_PositionToRtMidiOverJack)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
