// System Details: one frame-edge refresh with all 36 machines changing (every machine plays, so
// every row's position moves, and one machine's status event comes with the update), with the
// repaint that follows it. Run with
// QY_SECTION set to a name of its own and QT_QPA_PLATFORM=offscreen.
#include "display/machines/full_display.h"
#include "frame/settings_store.h"
#include "model/QYNModelU.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void BM_DetailsRefreshAllMachinesChanging(benchmark::State& state) {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::copy_file(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "Vistrel.def",
                  folder / "Vistrel.def");
    SettingsFile = std::make_unique<TQYSettingsFile>(
        folder / "Vistrel", [](const std::string&) {}, "https://example.test");
    setQY_MaxMachine(35);
    for (std::int8_t m = -1; m <= 35; ++m) {
        setQY_McnTally(m, 3);
        setQY_McnStatus1(m, 0x01);
    }
    SettingsFile->WriteBool("FULL_ShowFramesInPlay", true); // every frame changes the text
    auto window = std::make_unique<TQYFullDisplay>();
    window->show();
    QCoreApplication::processEvents();
    std::uint32_t frames = 90000 - 25; // a frame-digit change: every row's text changes
    std::uint8_t machine = 0;
    for (auto _ : state) {
        ++frames;
        for (std::int8_t m = -1; m <= 35; ++m)
            setQY_McnPosition(m, frames + static_cast<std::uint32_t>(m) * 25);
        window->HandlePanelEvent(static_cast<std::uint8_t>((machine + 1) * 8 + 1));
        window->RefreshPlayingRows();
        machine = static_cast<std::uint8_t>((machine + 1) % 29);
        // The repaint of what changed, as the event loop does after the update.
        QCoreApplication::processEvents();
    }
    if (window->Row(35).Data->text().isEmpty())
        state.SkipWithError("the rows did not follow the positions");
    state.counters["rows"] = 37;
    window.reset();
    ReleaseSettingsFile();
}
BENCHMARK(BM_DetailsRefreshAllMachinesChanging)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    static QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
