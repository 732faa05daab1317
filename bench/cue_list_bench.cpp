// A full cue list of 2048 cues: opening it from its file (checked whole, into the records and
// the grid), saving it (grid into records, safe replace), and filling the grid from the records.
#include "display/cues/cue_list.h"
#include "display/cues/cue_list_file.h"
#include "display/cues/cue_timecode.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times opening, saving and grid filling on a list of kMaxCues cues. The first call to full()
// writes the list file into a folder named after the process, and that one file feeds all three
// benchmarks. Saving and filling open it before their loops, so only the step under test is timed.
// The folder goes when the program exits normally, and the saved copy with it.
struct FullList {
    fs::path dir = fs::temp_directory_path() / ("cuebench-" + std::to_string(::getpid()));
    std::string file = (dir / "full.qyl").string();
    FullList() {
        fs::create_directories(dir);
        std::vector<CueRecord> cues(kMaxCues);
        for (std::size_t i = 0; i < cues.size(); ++i) {
            cues[i].name.set(cuenumstr(static_cast<long long>(i + 1)));
            // Cue 1 runs from frame 90000 to 90200 and cue 2 starts at 90250, so 50 frames
            // separate neighbours.
            cues[i].in.set(CueText(static_cast<std::uint32_t>(90000 + 250 * i), 0));
            cues[i].out.set(CueText(static_cast<std::uint32_t>(90200 + 250 * i), 0));
            cues[i].comment.set("A line of dialogue for cue " + std::to_string(i + 1));
            cues[i].star = '*';
            cues[i].flag = ' ';
        }
        WriteCueListFile(file, cues);
    }
    ~FullList() { fs::remove_all(dir); }
};

FullList& full() {
    static FullList list;
    return list;
}

void BM_OpenFullList(benchmark::State& state) {
    TCueList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.opencuelist(full().file));
}
BENCHMARK(BM_OpenFullList)->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
    TCueList list;
    list.opencuelist(full().file);
    // A separate target leaves the shared list file as it was for the other benchmarks.
    const std::string target = (full().dir / "saved.qyl").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.saveqylfile(target));
}
BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMillisecond);

void BM_FillGridFromRecords(benchmark::State& state) {
    TCueList list;
    list.opencuelist(full().file);
    list.options.ViewFeet = state.range(0) != 0;
    for (auto _ : state)
        list.cuelist2grid();
}
BENCHMARK(BM_FillGridFromRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
