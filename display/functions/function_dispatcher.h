// The one dispatcher of selectable function numbers: what each number does (OutputCommand),
// when a key that carries a number is lit (qykeytally), a key's face (ShowFunction) and the click
// path of such a key (qykeyclick). Commands go to the server through the client library, states
// come from the shared model; windows built elsewhere are reached through TFunctionSeams.
#pragma once
#include "display/functions/function_seams.h"
#include "display/functions/function_table.h"
#include "frame/tally_key.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TKeypadF;

class TFunctionDispatcher {
public:
    TFunctionDispatcher(TFunctionSettings& settings, TKeypadF* keypad, TFunctionSeams seams = {});

    void SetSeams(const TFunctionSeams& seams) { seams_ = seams; }
    // A window made at start-up sets its own seam here (Seams().cueList = ...).
    TFunctionSeams& Seams() { return seams_; }
    void SetKeypad(TKeypadF* keypad) { keypad_ = keypad; }
    // The window that a track map transfer's end is posted to.
    void SetTransferWindow(std::uint32_t window) { transferWindow_ = window; }

    // Lights the key, carries out its number, then relights every key.
    void qykeyclick(qy::TQynButton* key);
    // Carries out one number; key is the key it came from, null from a shortcut or the 9-pin port.
    void OutputCommand(qy::TQynButton* key, std::uint8_t id);
    // Sets the key's lit state from its number's lit rule; a null key is ignored.
    void qykeytally(qy::TQynButton* key);
    // The transport tally the transport keys show.
    std::uint8_t GetTally() const;
    void SelectMcn(std::int8_t n);
    // Opens the keypad for a timecode that OK sends with command to the selected machine;
    // nothing while the keypad is open modally for another caller.
    void Settc(const QString& caption, std::uint8_t command);
    void ToggleChase(qy::TQynButton* key, std::int8_t machine);
    void ToggleRecEnable(qy::TQynButton* key, std::int8_t machine);
    // Caption, hint and colours of a key from its number.
    void ShowFunction(qy::TQynButton* key);
    static void SetTextColour(qy::TQynButton* key);

    // The saved desktop names, taken again from the store.
    const std::vector<std::string>& GetDesktopNames();
    const std::vector<std::string>& DesktopNames() const { return desktopNames_; }

    // The setting that shows machine m's row in System Details ("FULL_ShowMCN03",
    // "FULL_ShowMCN-01" for the generator).
    static std::string ShowMachineKey(std::int8_t m);

    // The lit level a function's rule gives now; empty for a function without a rule.
    std::optional<qy::TQYLitState> LitLevel(int id);

private:
    void RunFunction(qy::TQynButton* key, int id);
    void LoadDesktop(qy::TQynButton* key, int number);
    void ToggleShowMachine(std::int8_t m);
    void ToggleOutputLine(bool dtr);
    std::optional<qy::TQYLitState> OutputLineLevel(bool dtr);
    void CopyPositionToClipboard(std::int8_t m);

    template <typename T> static T& Or(T* seam) {
        static T none;
        return seam != nullptr ? *seam : none;
    }

    TFunctionSettings& settings_;
    TKeypadF* keypad_;
    TFunctionSeams seams_;
    std::uint32_t transferWindow_ = 0;
    std::vector<std::string> desktopNames_;
};
