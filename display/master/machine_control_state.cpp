// The rules of the machine-control line and the track-arm strip: the selected machine's LCD texts,
// the record bank, bank marker rows and the strip's caption.
#include "display/master/machine_control_state.h"

#include "display/cues/code_page.h"
#include "model/QYNModelU.h"
#include "tcode/qyntcode.h"

#include <array>

namespace {

std::string identityName(std::int8_t m) {
    std::array<char, 32> buffer{};
    getQY_McnIDNamePChar(m, buffer.data());
    buffer.back() = '\0';
    return CodePageToUtf8(buffer.data());
}

} // namespace

TMachineControlView ComputeMachineControl(std::int8_t selected, std::int8_t master, int keys) {
    TMachineControlView v;
    const bool selectedIsMaster = master == selected;
    const bool follow = selectedIsMaster || getQY_McnIsChasing(selected);
    v.Chase = selectedIsMaster ? "M" : (getQY_McnIsChasing(selected) ? "C" : "");
    if (selected >= 1 && selected <= 16)
        v.Port = std::string(1, char(64 + selected)) + ":";
    v.McnName = identityName(selected);
    v.McnStd = std::string(1, std2char(getQY_McnStandard(selected)));
    v.Indicator = getQY_McnInLockedPlay(selected) ? "L" : getQY_McnIsLocating(selected) ? "G" : "";
    const int last = std::min<int>(keys, getQY_MaxMachine());
    for (int i = 1; i <= last; ++i) {
        const auto m = static_cast<std::int8_t>(i);
        TSelectKeyFace face;
        const bool shown = follow ? (m == master || getQY_McnIsChasing(m)) : m == selected;
        if (shown)
            face.Level = getQY_McnInLockedPlay(m) ? 3 : 1;
        face.RingWidth = m == selected ? 1 : 0;
        v.Keys.push_back(face);
    }
    return v;
}

std::string MachinePositionText(std::int8_t m, bool showFrames) {
    std::array<char, 12> text{};
    frms2PChar(getQY_McnPosition(m), getQY_McnStandard(m), 1, text.data());
    text.back() = '\0';
    std::string s = text.data();
    if (!getQY_McnIsSlow(m) && !showFrames && s.size() >= 11)
        s[9] = s[10] = ' ';
    return s;
}

TRecordBank::Change TRecordBank::Apply(std::uint8_t bank) {
    if (bank == ShownRecordBank)
        return Change::None;
    ShownRecordBank = bank;
    const auto code = static_cast<std::uint8_t>(bank >> 3);
    if (code == BankMachineCode)
        return Change::Bank;
    BankMachineCode = code;
    BankMachine = code > 15 ? 0 : code;
    return Change::Machine;
}

int RowsPerBank(std::uint8_t rdyKeyLength) {
    const int rows = rdyKeyLength >> 3;
    return rows == 0 ? 1 : rows;
}

int BankMarkerRow(std::uint8_t shownBank, int rowsPerBank, bool logical, bool specialRow) {
    const int bank = shownBank & 7;
    if (logical)
        return (bank * rowsPerBank) & 0xFF;
    if (specialRow)
        return bank == 6 ? 0 : bank + 1;
    return bank;
}

std::string ArmCaption(bool logical, std::uint8_t machine, const std::string& name) {
    if (logical)
        return "System Track Arming";
    return std::string(1, char(64 + machine)) + ": " + name + " Track Arming";
}

std::optional<std::uint8_t> RecordMachineParam(int machine, bool track96) {
    const int shift = track96 ? 4 : 3;
    const int limit = 0xFF >> shift;
    if (machine < 0 || machine > limit)
        return std::nullopt;
    return static_cast<std::uint8_t>(machine << shift);
}
