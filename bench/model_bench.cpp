// Model accessors on a busy block. The library attaches when this program loads: run it with
// QY_SECTION set to a name of its own (for example QY_SECTION=/qy-bench) so that it does not
// share a running system's block.
#include "model/QYNModelU.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Every machine in the system, playing, with flags pending on all of them.
void makeBusy() {
    setQY_MaxMachine(35);
    for (int m = -1; m <= 35; ++m) {
        const auto mcn = static_cast<int8_t>(m);
        setQY_McnStatus1(mcn, 0x80);
        setQY_McnStatus1(mcn, 0x00);
        setQY_McnStatus2(mcn, 0x00);
        setQY_McnPosition(mcn, static_cast<uint32_t>(90000 + m));
    }
}

// Raises flags 1 to 4 on every machine and every system flag.
void raiseEverything(uint32_t round) {
    for (int m = -1; m <= 35; ++m) {
        const auto mcn = static_cast<int8_t>(m);
        setQY_McnTally(mcn, static_cast<uint8_t>(round & 1 ? 3 : 1));
        setQY_McnOffset(mcn, static_cast<int32_t>(round));
        setQY_McnRecordTracks(mcn, static_cast<uint8_t>(round));
        setQY_McnRecInPoint(mcn, round);
    }
    setQY_Master(static_cast<int8_t>(round & 1));
    setQY_SelectedMcn(static_cast<int8_t>(round & 1));
    setQY_RecordBank(static_cast<uint8_t>(round));
    setQY_VMajor(static_cast<uint8_t>(round));
    const uint8_t bytes[14] = {static_cast<uint8_t>(round)};
    const uint8_t* p = bytes;
    setQY_TrackMap(&p, 0, 0, 1);
    setQY_LogicalReady(&p, 0, 0, 1);
    setQY_ADRLoop(&p, 0, 0, 14);
}

void BM_GetMachinePosition(benchmark::State& state) {
    makeBusy();
    int8_t m = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getQY_McnPosition(m));
        m = m == 35 ? -1 : static_cast<int8_t>(m + 1);
    }
}
BENCHMARK(BM_GetMachinePosition);

void BM_SetMachinePositionChanged(benchmark::State& state) {
    makeBusy();
    uint32_t frames = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(setQY_McnPosition(3, ++frames));
}
BENCHMARK(BM_SetMachinePositionChanged);

void BM_SetMachineStatusUnchanged(benchmark::State& state) {
    makeBusy();
    for (auto _ : state)
        benchmark::DoNotOptimize(setQY_McnStatus2(3, 0x00));
}
BENCHMARK(BM_SetMachineStatusUnchanged);

// Drains a block with 155 events pending; refills it when it runs dry.
void BM_LastChangeBusy(benchmark::State& state) {
    makeBusy();
    uint32_t round = 0;
    raiseEverything(++round);
    for (auto _ : state) {
        if (getQY_LastChange() == 0) {
            state.PauseTiming();
            raiseEverything(++round);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LastChangeBusy);

// Nothing pending: every call is a full scan of 37 machines.
void BM_LastChangeIdle(benchmark::State& state) {
    makeBusy();
    while (getQY_LastChange() != 0 || getQY_LastChange() != 0) {
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(getQY_LastChange());
}
BENCHMARK(BM_LastChangeIdle);

} // namespace

BENCHMARK_MAIN();
