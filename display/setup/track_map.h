// The logical track map as the master display keeps it: the entry of one logical track (or a
// range, or the whole map cleared) through the entry dialog on the track-arm strip, the update
// step that takes the strip's copy to the model, the labels and the setting "trackmap" and marks
// it for the unit at the next idle tick, and the track map files of the "Track Map" menu and the
// quick popup's keys ("trackmapfile" is the current file, "filepath" the folder last chosen).
#pragma once
#include "display/setup/track_map_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TQYTrackPanel;
class QWidget;

// What the entry dialog gave back: its modal result, the port list's index (-1: none chosen)
// and the two track fields as numbers (0 when empty or not a number).
struct TTrkMapChoice {
    int result = 0;
    int port = -1;
    int from = 0;
    int to = 0;
};

class TTrackMapEditor {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultReset = 9;

    // panel: the strip's track panel, whose copy of the map the entry edits; window: the handle
    // the unit's transfer reports back to.
    TTrackMapEditor(TQYTrackPanel& panel, std::function<std::uint32_t()> window);

    // Shows the entry dialog for logical track `track` (1..96) with the port of its entry.
    std::function<TTrkMapChoice(int track, int port)> AskEntry;
    // The window the file dialogs and messages belong to.
    QWidget* Owner = nullptr;

    // A right click on the LED with this Tag (logical track + 1).
    void ChangeMap(int tag);
    // The strip's copy to the model, the labels and the setting; sent at the next idle tick.
    void updtrackmap();
    // The setting "trackmap" into the strip's copy, then the update step (settings change).
    void ReadStoredMap();
    // A map file to the model, the strip, the setting and the unit; false when refused.
    bool loadtrackmap(const std::string& name);
    // The model's map to the file; false when it could not be written.
    bool savetrackmap(const std::string& name);

    void Refresh1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Clear1Click();
    // The menu's items by their place: Refresh, Open, Save, Save As, Clear.
    void MenuItem(int item);

private:
    void SetEntries(int first, const TTrkMapChoice& choice);
    // "filepath" := the file's folder; "trackmapfile" := the file.
    void RememberFolder(const std::string& file);
    void MakeCurrent(const std::string& file);
    void StoreMap(const track_map_file::TTrackMap& map);
    // The open or save dialog; the folder of a chosen file becomes the last one.
    std::optional<std::string> ChooseFile(bool save);

    TQYTrackPanel& panel_;
    std::function<std::uint32_t()> window_;
};
