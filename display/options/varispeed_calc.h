// The varispeed calculation: for a master span and a slave span, the speed ratio, the slave's
// finish or duration and the offset between the two timecodes, or, with the ratio fixed, the
// slave span from the master span. Holds the window's texts and states so that the window only
// copies them to and from its controls; it sends nothing and writes nothing to the model.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What the calculator reads of the machines.
class TVariSpeedMachines {
public:
    virtual ~TVariSpeedMachines() = default;
    virtual std::int8_t Master() const = 0;
    virtual std::int8_t Slave() const = 0;
    virtual std::uint8_t Standard(std::int8_t machine) const = 0;
    virtual std::string IdName(std::int8_t machine) const = 0;
    // The machine's position as timecode text.
    virtual std::string PositionText(std::int8_t machine) const = 0;
};

// Where the user presets are kept ("vsunameN", "vsuserN").
class TVariSpeedSettings {
public:
    virtual ~TVariSpeedSettings() = default;
    virtual std::string ReadString(const std::string& key) = 0;
    virtual void WriteString(const std::string& key, const std::string& value) = 0;
    virtual void WriteInt64(const std::string& key, std::int64_t value) = 0;
};

namespace varispeed {
inline constexpr int kPresetCount = 9;
inline constexpr int kFirstUserPreset = 5;
inline constexpr int kUserPresetCount = 4;
// A ratio is stored as R(ratio x 2^32).
inline constexpr long double kRatioScale = 4294967296.0L;

// R(x): x rounded to the nearest integer, halves to the even one.
long double RoundEven(long double x);
// (ratio - 1) x 100 with four decimals ("4.1667", "-0.0999"), rounded to six significant
// digits first; always a decimal point.
std::string PercentText(long double ratio);
// A percentage typed by the operator: optional blanks and sign, digits with a decimal point.
// A comma or anything else is no number.
std::optional<long double> ParsePercent(const std::string& text);
// Why a ratio cannot be used with these frame counts (empty: it can): zero, negative, not a
// number, too large for its stored form or too large to give a frame count from one of them.
std::string RatioProblem(long double ratio, std::uint32_t framesA = 1, std::uint32_t framesB = 1);
// "Pal", "N.Drop", "Film", "Drop", else "error".
std::string getstdstr(std::uint8_t standard);
} // namespace varispeed

class TVariSpeedCalc {
public:
    TVariSpeedCalc(TVariSpeedMachines& machines, TVariSpeedSettings& settings);

    // The window's texts.
    std::string masterstart = "01:00:00:00";
    std::string slavestart = "01:00:00:00";
    std::string startdiff = "00:00:00:00";
    std::string masterfinish = "02:00:00:00";
    std::string slavefinish = "02:00:00:00";
    std::string finishdiff = "00:00:00:00";
    std::string Offset = "00:00:00:00";
    std::string vsedit = "00.0000";
    std::string vsname = "Off";
    std::string MasterName, SlaveName, MasterStd, SlaveStd;
    // Why the last action left the ratio as it was (empty when nothing was refused).
    std::string Note;
    std::array<std::string, varispeed::kPresetCount> Items;
    int ItemIndex = 0;

    // Entered marks of masterstart, slavestart, masterfinish, slavefinish.
    std::array<int, 4> Marks{};
    bool FixedLit = true;
    bool FdurLit = false;
    bool ApplyLit = false;
    bool VseditEnabled = false;
    bool IncdecVisible = false;
    bool FinishdiffVisible = true;
    bool VsnameEditable = false;

    long double VsRatio = 1.0L;
    // User-1 to User-4; empty: never saved ("not set").
    std::array<std::optional<long double>, varispeed::kUserPresetCount> VsPresets{};
    bool DeriveSlaveStart = false;

    std::int8_t MasterMachine() const { return master_; }
    std::int8_t SlaveMachine() const { return slave_; }

    void QYFormShow();
    void QYFormSettingsChange();
    void varispeedrClick(int item);
    void vsnameExit();
    void fixedClick();
    void fdurClick();
    void resetkClick();
    void vsapplyClick();
    // False when the typed percentage was refused (Note says why; the ratio is kept).
    bool vseditExit();
    void incdecClick(bool up);
    void masterstartExit();
    void slavestartExit();
    void startdiffExit();
    void masterfinishExit();
    void slavefinishExit();
    void finishdiffExit();
    void CmstartClick();
    void csstartClick();
    void cmfinishClick();
    void csfinishClick();

    void updall();
    void calcstartdiff();
    void calcfinishdiff();

private:
    static long double PresetRatio(int item);
    bool UserPreset() const { return ItemIndex >= varispeed::kFirstUserPreset; }
    std::uint32_t Frames(const std::string& text, std::uint8_t standard) const;
    std::string Text(std::uint32_t frames, std::uint8_t standard) const;
    // finish - start as a span on the 24-hour clock (a finish past midnight counts on).
    std::uint32_t Span(std::uint32_t start, std::uint32_t finish, std::uint8_t standard) const;
    // a - b, both read and the result written under the master's standard.
    std::string Difference(const std::string& a, const std::string& b) const;
    std::string MachineName(std::int8_t machine) const;
    // Takes a machine's position into a field; false when the text is no whole timecode.
    bool TakePosition(std::int8_t machine, std::string& field);

    TVariSpeedMachines& machines_;
    TVariSpeedSettings& settings_;
    std::int8_t master_ = 0;
    std::int8_t slave_ = 0;
    std::uint8_t mstd_ = 0;
    std::uint8_t sstd_ = 0;
};
