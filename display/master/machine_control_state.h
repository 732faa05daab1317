// The rules of the master display's machine-control line and track-arm strip, without a
// window: what the LCD line and the machine-select keys show for the selected machine, the
// position text, the record bank byte and the machine whose tracks the strip shows, where the
// bank markers sit, the strip's caption, and the record machine request of the arm keys.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TSelectKeyFace {
    std::uint8_t Level = 0;
    std::uint16_t RingWidth = 0;
    bool operator==(const TSelectKeyFace&) const = default;
};

struct TMachineControlView {
    std::string Indicator; // "L" locked play, "G" locating
    std::string Port;      // "A:" .. "P:" for machines 1..16
    std::string McnName;
    std::string McnStd;
    std::string Chase; // "M" selected is master, "C" chasing
    // Faces of the select keys of machines 1..keys (index 0 is machine 1).
    std::vector<TSelectKeyFace> Keys;
};

// The line and select keys for the selected and master machines, with keys for machines
// 1..keys (keys past getQY_MaxMachine are left off).
TMachineControlView ComputeMachineControl(std::int8_t selected, std::int8_t master, int keys);

// Position text of machine m: frames digits blank unless the machine is slow or showFrames.
std::string MachinePositionText(std::int8_t m, bool showFrames);

// The record bank byte: bits 7..3 a machine code, bits 2..0 the bank.
class TRecordBank {
public:
    std::uint8_t ShownRecordBank = 0;
    std::uint8_t BankMachineCode = 208; // the first byte always counts as a change of machine
    std::uint8_t BankMachine = 0;       // 0: the system's logical tracks

    enum class Change { None, Bank, Machine };
    // Applies a bank byte: None when it is the byte shown, Machine when its machine changed.
    Change Apply(std::uint8_t bank);
    bool Logical() const { return BankMachine == 0; }
};

// The track-panel row that the bank markers' top sits on; rowsPerBank from getQY_RdyKeyLength.
int BankMarkerRow(std::uint8_t shownBank, int rowsPerBank, bool logical, bool specialRow);
// LED rows of one record bank: getQY_RdyKeyLength / 8, at least 1.
int RowsPerBank(std::uint8_t rdyKeyLength);

// The strip's title.
std::string ArmCaption(bool logical, std::uint8_t machine, const std::string& name);

// The parameter byte of the record machine request (generic 141) for machine k: k shifted left
// by 4 with "96Track" on, by 3 otherwise. Machines that do not fit the bits are refused.
std::optional<std::uint8_t> RecordMachineParam(int machine, bool track96);
