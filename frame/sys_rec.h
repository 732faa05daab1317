// What the system record dialog does, without a window: the number of logical banks and the bank
// size that shape the logical track-arming strip, and the track-arm type (unit data byte 29),
// written into the model, sent to the unit and kept in the setting "Armtype". Reading the
// current values sends nothing.
#pragma once
#include <cstdint>
#include <functional>

class TSysRecord {
public:
    static constexpr int kBankChoices = 6;
    static constexpr int kSizeChoices = 6;
    static constexpr int kArmTypes = 4;

    // The strip rebuilt and the main window laid out after a change.
    std::function<void()> RefreshTracks;
    std::function<void()> ResizeMasterDisplay;

    // The group indices of the model's banks and of the setting "Armtype"; -1 for a value no item
    // shows.
    static int NumBanksIndex();
    static int BankSizeIndex();
    static int ArmTypeIndex();

    void NumBanksClick(int v);
    void banksize1Click(int v);
    void armtypeClick(int v);

private:
    void Rebuild();
};
