// Cost of storing and checking a password (the password form checks on every typed character).
#include "frame/password_hash.h"

#include <benchmark/benchmark.h>

// Times a check of a wrong password, a store, and the same check against text from
// ScramblePassword. Both checks prepare the stored text before the loop, so its cost stays out,
// and try a password that differs only in its last letter.
static void BM_PasswordCheck(benchmark::State& state) {
    const QString stored = qy::StorePassword(QStringLiteral("machine-room"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qy::PasswordMatches(QStringLiteral("machine-roon"), stored));
    }
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

static void BM_PasswordStore(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qy::StorePassword(QStringLiteral("machine-room")));
    }
}
BENCHMARK(BM_PasswordStore)->Unit(benchmark::kMillisecond);

static void BM_OlderScrambledCheck(benchmark::State& state) {
    const QString stored = qy::ScramblePassword(QStringLiteral("machine-room"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qy::PasswordMatches(QStringLiteral("machine-roon"), stored));
    }
}
// With no Unit set, this one reports in nanoseconds, not milliseconds.
BENCHMARK(BM_OlderScrambledCheck);

BENCHMARK_MAIN();
