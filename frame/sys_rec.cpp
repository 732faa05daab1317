// The system record dialog's logic: the bank count, bank size and track-arm type read from the
// model and each choice written and sent to the unit.
#include "frame/sys_rec.h"

#include "frame/settings_store.h"
#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

namespace {

constexpr std::uint8_t kUnitByte = 128;
constexpr std::uint8_t kBanksByte = 3;
constexpr std::uint8_t kArmTypeByte = 29;

int within(int index, int count) {
    return index >= 0 && index < count ? index : -1;
}

void sendUnitByte(std::uint8_t index, std::uint8_t value) {
    QYServer_Generic(kUnitByte, 0, index, 0, &value, 1);
}

} // namespace

int TSysRecord::NumBanksIndex() {
    return within(getQY_SystemRdyLength(), kBankChoices);
}

int TSysRecord::BankSizeIndex() {
    return within(getQY_RdyKeyLength() / 8 - 1, kSizeChoices);
}

// The setting, which the arm keys and the start-up follow, not the unit's byte.
int TSysRecord::ArmTypeIndex() {
    return SettingsFile ? within(SettingsFile->ReadInteger("Armtype"), kArmTypes) : -1;
}

void TSysRecord::Rebuild() {
    if (RefreshTracks)
        RefreshTracks();
    if (ResizeMasterDisplay)
        ResizeMasterDisplay();
}

void TSysRecord::NumBanksClick(int v) {
    if (within(v, kBankChoices) < 0)
        return;
    setQY_SystemRdyLength(static_cast<std::uint8_t>(v));
    sendUnitByte(kBanksByte, static_cast<std::uint8_t>(v));
    Rebuild();
}

void TSysRecord::banksize1Click(int v) {
    if (within(v, kSizeChoices) < 0)
        return;
    setQY_RdyKeyLength(static_cast<std::uint8_t>((v + 1) * 8));
    Rebuild();
}

void TSysRecord::armtypeClick(int v) {
    if (within(v, kArmTypes) < 0)
        return;
    const auto value = static_cast<std::uint8_t>(v);
    const std::uint8_t* p = &value;
    setQY_UnitData(&p, 0, kArmTypeByte, 1);
    sendUnitByte(kArmTypeByte, value);
    if (SettingsFile)
        SettingsFile->WriteInteger("Armtype", v);
    if (ResizeMasterDisplay)
        ResizeMasterDisplay();
}
