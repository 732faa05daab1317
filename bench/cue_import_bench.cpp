// Importing an edit decision list of 2048 events, each with a clip-name comment: the parse
// alone from text, the file read and parse, and the list's whole import into records and grid.
#include "display/cues/cue_import.h"
#include "display/cues/cue_list.h"
#include "display/cues/cue_timecode.h"
#include "frame/fake_dialog_service.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Times the import of cues at three depths on one shared edit list, then parses texts built to
// strain the parsers. The first call to big() builds the list in memory and writes the same text
// to a folder named after the process; later calls return that one object. Its destructor removes
// the folder when the program exits normally. The worst-case runs do not use it: each takes a row
// of kWorst by index and has worstText grow it to the size limit.
struct BigEdl {
    fs::path dir = fs::temp_directory_path() / ("cueimportbench-" + std::to_string(::getpid()));
    std::string file = (dir / "big.edl").string();
    std::string text;
    BigEdl() {
        fs::create_directories(dir);
        text = "TITLE: FEATURE REEL 1\rFCM: NON-DROP FRAME\r";
        for (std::uint32_t i = 1; i <= 2048; ++i) {
            // Events start 250 frames apart and last 200, with the record side 90000 frames later,
            // so the two lengths agree: event 1 runs 250 to 450 in the source and 90250 to 90450
            // in the record.
            const std::string src = CueText(250 * i, 0), srcOut = CueText(250 * i + 200, 0);
            const std::string rec = CueText(90000 + 250 * i, 0),
                              recOut = CueText(90200 + 250 * i, 0);
            // Each fourth event is a dissolve, the rest are cuts; numbers run from 1001 to 3048,
            // so that field stays four digits wide.
            text += std::to_string(1000 + i) + "  AX       V     " + (i % 4 ? "C   " : "D 025") +
                    "  " + src + " " + srcOut + " " + rec + " " + recOut + "\r";
            text += "* FROM CLIP NAME: SHOT_" + std::to_string(i) + ".MOV\r";
        }
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // benchmark opens it.
        std::ofstream(file, std::ios::binary) << text;
    }
    ~BigEdl() { fs::remove_all(dir); }
};

BigEdl& big() {
    static BigEdl edl;
    return edl;
}

void BM_ParseEdl2048(benchmark::State& state) {
    for (auto _ : state) {
        TCueImportResult r = ImportCues(TCueImportKind::Edl, big().text, "big.edl");
        benchmark::DoNotOptimize(r.cues.data());
    }
}
BENCHMARK(BM_ParseEdl2048)->Unit(benchmark::kMillisecond);

void BM_ImportEdlFile2048(benchmark::State& state) {
    for (auto _ : state) {
        TCueImportResult r = ImportCueFile(TCueImportKind::Edl, big().file);
        benchmark::DoNotOptimize(r.cues.data());
    }
}
BENCHMARK(BM_ImportEdlFile2048)->Unit(benchmark::kMillisecond);

// The list's import: parse, records, grid; the summary is answered by a fake dialog.
void BM_ListImportEdl2048(benchmark::State& state) {
    qy::TQYFakeDialogs dialogs;
    TCueList list;
    for (auto _ : state) {
        list.ImportCueList(TCueImportKind::Edl, big().file, true);
        benchmark::DoNotOptimize(list.grid.RowCount());
    }
}
BENCHMARK(BM_ListImportEdl2048)->Unit(benchmark::kMillisecond);

// The largest file an import reads (16 MiB), made of one pattern repeated: the texts that cost
// a parser most. Each must be read or refused in about a second.
struct Worst {
    const char* name;
    TCueImportKind kind;
    // The unit must not be empty, or the loop in worstText would never end.
    std::string head, unit, tail;
};
const Worst kWorst[] = {
    {"xml ampersands", TCueImportKind::Xml, "<plist><array><dict><key>Dialog</key><string>", "&",
     "</string></dict></array></plist>"},
    {"xml ampersands and hashes", TCueImportKind::Xml,
     "<plist><array><dict><key>Dialog</key><string>", "&#", "</string></dict></array></plist>"},
    {"xml open brackets", TCueImportKind::Xml, "<plist><array><dict><key>Dialog</key><string>", "<",
     ">"},
    {"xml dicts", TCueImportKind::Xml, "<plist><array>",
     "<dict><key>In Time</key><string>10:00:00:00</string></dict>", "</array></plist>"},
    {"xml nested dicts", TCueImportKind::Xml, "<plist><array><dict><key>x</key>", "<dict>", ""},
    {"xml nested arrays", TCueImportKind::Xml, "<plist><array><dict><key>x</key>", "<array>", ""},
    {"xml comments", TCueImportKind::Xml, "<plist><array>", "<!-- -->", ""},
    {"edl one line of fields", TCueImportKind::Edl, "1", " 00:00:00:00", "\r"},
    {"edl event lines", TCueImportKind::Edl, "",
     "001 AX V C 00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r", ""},
    {"edl comment lines", TCueImportKind::Edl, "", "* FROM CLIP NAME: A1\r", ""},
    {"text1 one line of colons", TCueImportKind::Text1, "1", ":1", "\r"},
    {"text1 tabs", TCueImportKind::Text1, "10:00:00:00", "\t", "\r"},
    {"text2 short tokens", TCueImportKind::Text2, "", "00:01\n", ""},
};

std::string worstText(const Worst& w) {
    constexpr std::size_t kLargest = 16u << 20;
    std::string text = w.head;
    // Room for the tail is counted before each unit is added, so the result never passes the
    // limit: the 6-byte unit stops at 2796202 copies, 16777212 bytes.
    while (text.size() + w.unit.size() + w.tail.size() <= kLargest)
        text += w.unit;
    return text + w.tail;
}

void BM_Worst16MiB(benchmark::State& state) {
    const Worst& w = kWorst[state.range(0)];
    const std::string text = worstText(w);
    state.SetLabel(w.name);
    for (auto _ : state) {
        TCueImportResult r = ImportCues(w.kind, text, "worst");
        benchmark::DoNotOptimize(r.cues.data());
    }
}
// DenseRange includes both ends, so the 13 rows get arguments 0 to 12, and a new row is picked up
// by itself. One iteration keeps the library from repeating a slow parse to fill its minimum time.
BENCHMARK(BM_Worst16MiB)
    ->DenseRange(0, static_cast<int>(std::size(kWorst)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
