// Cost of one settings access on a large settings file: a read of a live value, a read that falls
// back to the defaults file (the live section lacks it), and a write. The settings file holds the
// live section and as many saved desktops as reach the size asked for (in KiB); the defaults file
// is the shipped one.
#include "frame/settings_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kShippedDefaults = fs::path(QY_BENCH_BIN_DIR) / "Vistrel.def";

// A program folder with the shipped defaults and a settings file of about `kib` KiB.
class LargeSettings {
public:
    explicit LargeSettings(std::int64_t kib)
        : dir_(fs::temp_directory_path() / ("qy-settings-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(kShippedDefaults, dir_ / "Vistrel.def");
        std::ifstream def(kShippedDefaults);
        std::stringstream factory;
        bool inFactory = false;
        for (std::string line; std::getline(def, line);) {
            if (line.starts_with('['))
                inFactory = line.find("FACTORY") != std::string::npos;
            else if (inFactory && line.find('=') != std::string::npos)
                factory << line << '\n';
        }
        std::ofstream ini(dir_ / "Vistrel.ini", std::ios::binary);
        ini << "[App]\nExe=Vistrel\n[Current]\nnum=5\n";
        const std::string desktop = factory.str();
        for (int n = 1; ini.tellp() < kib * 1024; ++n)
            ini << "[USER\\Desk " << n << "]\n" << desktop << "Notes=desktop " << n << "\n";
    }
    ~LargeSettings() { fs::remove_all(dir_); }
    std::unique_ptr<TQYSettingsFile> store() const {
        return std::make_unique<TQYSettingsFile>(
            dir_ / "Vistrel", [](const std::string&) {}, "https://example.test");
    }

private:
    fs::path dir_;
};

void BM_ReadLiveValue(benchmark::State& state) {
    const LargeSettings files(state.range(0));
    const auto store = files.store();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->ReadInteger("num"));
}

void BM_ReadFallingBack(benchmark::State& state) {
    const LargeSettings files(state.range(0));
    const auto store = files.store();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->ReadBool("checkdisp"));
}

void BM_Write(benchmark::State& state) {
    const LargeSettings files(state.range(0));
    const auto store = files.store();
    int n = 0;
    for (auto _ : state)
        store->WriteInteger("num", ++n);
}

} // namespace

BENCHMARK(BM_ReadLiveValue)->Arg(16)->Arg(1024)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFallingBack)->Arg(16)->Arg(1024)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->Arg(16)->Arg(1024)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
