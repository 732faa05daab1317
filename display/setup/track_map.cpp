// The master display's logical track map: an entry applied, the map kept in the model, the setting
// "trackmap" and the strip's labels, and the files of the "Track Map" menu.
#include "display/setup/track_map.h"

#include "display/master/master_display_values.h"
#include "frame/dialog_service.h"
#include "frame/settings_store.h"
#include "frame/track_panel.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>

namespace {

// The current file: no factory value, empty until the operator chooses one.
std::string CurrentFile() {
    return SettingsFile ? SettingsFile->ReadValue(qy::settings::CurrentSection, "trackmapfile", "")
                        : std::string();
}

constexpr std::uint8_t kTrackMapToUnit = 242;
const QString kFilter = "Track Map Files (*.qyl *.QYL)";
const QString kExtension = "qyl";

using track_map_file::kEntries;
using track_map_file::kSize;

void putModelMap(const std::uint8_t* bytes) {
    setQY_TrackMap(&bytes, 0, 0, kSize);
}

track_map_file::TTrackMap modelMap() {
    track_map_file::TTrackMap map{};
    std::uint8_t* p = map.data();
    getQY_TrackMap(&p, 0, 0, kSize);
    return map;
}

void message(const std::string& text) {
    qy::ShowMessageDlg(QString::fromStdString(text));
}

} // namespace

TTrackMapEditor::TTrackMapEditor(TQYTrackPanel& panel, std::function<std::uint32_t()> window)
    : panel_(panel), window_(std::move(window)) {}

void TTrackMapEditor::ChangeMap(int tag) {
    if (panel_.PanelType() == TQYTrkPanelType::tptPhysical || !AskEntry)
        return;
    // Only the LEDs of logical tracks 1..96 have an entry.
    if (tag < 1 || tag > static_cast<int>(kEntries))
        return;
    const int t = tag - 1;
    const TTrkMapChoice choice = AskEntry(tag, panel_.TrackMapCopy()[2 * std::size_t(t)]);
    if (choice.result == kResultOk) {
        if (choice.port < 0 || choice.port > track_map_file::kMaxPort || (choice.from & 0xFF) == 0)
            return;
        SetEntries(t, choice);
        updtrackmap();
    } else if (choice.result == kResultReset) {
        panel_.TrackMapCopy().fill(0);
        updtrackmap();
    }
}

// Entries from `first` on take the port's tracks from..to; a range stops at the map's last
// entry, and an end below the start sets the one track.
void TTrackMapEditor::SetEntries(int first, const TTrkMapChoice& choice) {
    const int from = choice.from & 0xFF;
    const int to = std::max(from, choice.to & 0xFF);
    auto& copy = panel_.TrackMapCopy();
    for (int k = 0; k <= to - from && first + k < static_cast<int>(kEntries); ++k) {
        const std::size_t i = 2 * std::size_t(first + k);
        const bool none = choice.port == 0;
        copy[i] = static_cast<std::uint8_t>(choice.port);
        copy[i + 1] = none ? 0 : static_cast<std::uint8_t>(from + k);
    }
}

// "trackmap" takes the map; the value it already holds is not written again, so a start-up
// writes nothing over the factory desktop.
void TTrackMapEditor::StoreMap(const track_map_file::TTrackMap& map) {
    if (!SettingsFile)
        return;
    track_map_file::TTrackMap stored{};
    SettingsFile->ReadBytes("trackmap", stored);
    if (stored != map)
        SettingsFile->WriteBytes("trackmap", map);
}

void TTrackMapEditor::updtrackmap() {
    const auto& copy = panel_.TrackMapCopy();
    putModelMap(copy.data());
    panel_.RefreshLabels();
    StoreMap(copy);
    TrackMapDownloadPending = true;
}

void TTrackMapEditor::ReadStoredMap() {
    if (SettingsFile)
        SettingsFile->ReadBytes("trackmap", panel_.TrackMapCopy());
    updtrackmap();
}

bool TTrackMapEditor::loadtrackmap(const std::string& name) {
    std::error_code ec;
    if (name.empty() || !std::filesystem::exists(name, ec))
        return false;
    std::string error;
    const auto map = track_map_file::Read(name, error);
    if (!map) {
        message(error);
        return false;
    }
    putModelMap(map->data());
    // The setting keeps the loaded map, so the next settings change does not bring back the old.
    panel_.TrackMapCopy() = *map;
    panel_.RefreshLabels();
    StoreMap(*map);
    QYServer_DownloadData(kTrackMapToUnit, 0, window_ ? window_() : 0);
    return true;
}

bool TTrackMapEditor::savetrackmap(const std::string& name) {
    const std::string error = track_map_file::Write(name, modelMap());
    if (!error.empty()) {
        message(error);
        return false;
    }
    return true;
}

void TTrackMapEditor::RememberFolder(const std::string& file) {
    if (!SettingsFile)
        return;
    std::string folder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    SettingsFile->WritePath("filepath", folder);
}

void TTrackMapEditor::MakeCurrent(const std::string& file) {
    if (SettingsFile)
        SettingsFile->WriteString("trackmapfile", file);
}

namespace {

// Where a file dialog starts: the current file when there is one, else the last folder.
QString proposed() {
    if (!SettingsFile)
        return {};
    const std::string file = CurrentFile();
    return QString::fromStdString(file.empty() ? SettingsFile->ReadPath("filepath") : file);
}

} // namespace

void TTrackMapEditor::Refresh1Click() {
    if (SettingsFile)
        loadtrackmap(CurrentFile());
}

std::optional<std::string> TTrackMapEditor::ChooseFile(bool save) {
    qy::TQYDialogService& dialogs = qy::QYDlg();
    const auto file =
        save ? dialogs.AskSaveFile(Owner, "Save Track Map As", proposed(), kFilter, kExtension)
             : dialogs.AskOpenFile(Owner, "Open Track Map", proposed(), kFilter, kExtension);
    if (!file)
        return std::nullopt;
    // A folder saved to is remembered once the file is written (SaveAs1Click).
    if (!save)
        RememberFolder(file->toStdString());
    return file->toStdString();
}

// A file becomes the current one only once it has been read whole (or written): a refused
// file is never the one that "Save" writes over.
void TTrackMapEditor::Open1Click() {
    if (const auto file = ChooseFile(false); file && loadtrackmap(*file))
        MakeCurrent(*file);
}

void TTrackMapEditor::Save1Click() {
    const std::string file = CurrentFile();
    if (file.empty())
        SaveAs1Click();
    else
        savetrackmap(file);
}

void TTrackMapEditor::SaveAs1Click() {
    if (const auto file = ChooseFile(true); file && savetrackmap(*file)) {
        RememberFolder(*file);
        MakeCurrent(*file);
    }
}

void TTrackMapEditor::Clear1Click() {
    if (SettingsFile)
        SettingsFile->WriteString("trackmapfile", "");
}

void TTrackMapEditor::MenuItem(int item) {
    switch (item) {
    case 0:
        Refresh1Click();
        break;
    case 1:
        Open1Click();
        break;
    case 2:
        Save1Click();
        break;
    case 3:
        SaveAs1Click();
        break;
    case 4:
        Clear1Click();
        break;
    default:
        break;
    }
}
