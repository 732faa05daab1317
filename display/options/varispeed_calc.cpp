// The varispeed calculation: ratios as percentages and presets, the user presets' names and ratios
// in the settings, and the handler of each field and key of the window.
#include "display/options/varispeed_calc.h"

#include "frame/settings_value.h"
#include "tcode/qyntcode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace varispeed {

namespace {
// The largest frame count the timecode library reads as a count (2^31 and above read negative).
constexpr long double kMaxFrames = std::numeric_limits<std::int32_t>::max();
// The stored form R(ratio x 2^32) is a signed 64-bit number.
constexpr long double kMaxStored = 9223372036854775807.0L;

// Strips spaces only. A tab stays in the text, and ParsePercent then refuses it.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

long double RoundEven(long double x) {
    // The default rounding mode rounds halves to the even neighbour.
    return std::nearbyint(x);
}

std::string PercentText(long double ratio) {
    const double p = static_cast<double>((ratio - 1.0L) * 100.0L);
    const double a = std::fabs(p);
    // Below 1 the digit count is set by hand, because log10 of 0 is minus infinity. 12.5 has two
    // integer digits and gets four decimals; 123.456 has three and gets only three, so six digits
    // stay significant.
    const int intDigits = a < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int decimals = std::clamp(6 - intDigits, 0, 4);
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, p, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ptr);
    if (decimals == 0)
        text += '.';
    // Pads with zeros back to four places after the point: "123.456" becomes "123.4560", and a
    // seven-digit whole number gets its point above and four zeros here.
    text.append(static_cast<std::size_t>(4 - decimals), '0');
    if (text.find_first_not_of("-0.") == std::string::npos)
        text = "0.0000"; // never "-0.0000"
    return text;
}

std::optional<long double> ParsePercent(const std::string& input) {
    std::string text = trimmed(input);
    if (!text.empty() && text[0] == '+') {
        // from_chars takes no leading plus, so it is removed here. The next check stops "+-5" from
        // then passing as -5.
        text.erase(0, 1);
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            return std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed: "4,5" stops at the comma and "1e3" at the exponent, so both
    // are refused. The finite test is needed because from_chars also reads "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return static_cast<long double>(value);
}

std::string RatioProblem(long double ratio, std::uint32_t framesA, std::uint32_t framesB) {
    // Must come first: every comparison with a NaN is false, so it would pass the tests below.
    if (!std::isfinite(ratio))
        return "The ratio is not a number.";
    if (ratio <= 0.0L)
        return "The ratio must be above zero.";
    if (ratio * kRatioScale > kMaxStored)
        return "The ratio is too large.";
    // Callers pass the counts they are about to multiply by the ratio, so that the later casts to
    // 32 bits stay in range. For 90000 frames the ratio must stay below about 23860.
    for (const std::uint32_t frames : {framesA, framesB})
        if (RoundEven(static_cast<long double>(frames) * ratio) > kMaxFrames)
            return "The ratio is too large to give a frame count.";
    return {};
}

std::string getstdstr(std::uint8_t standard) {
    switch (standard) {
    case 0:
        return "Pal";
    case 1:
        return "N.Drop";
    case 2:
        return "Film";
    case 3:
        return "Drop";
    default:
        return "error";
    }
}

} // namespace varispeed

using namespace varispeed;

namespace {
// These index Marks, so their order must match the order given for that array.
enum Mark { MasterStartMark, SlaveStartMark, MasterFinishMark, SlaveFinishMark };
} // namespace

// Both references are kept, so the two objects must outlive the calculator. The User names are
// placeholders until QYFormSettingsChange reads the settings.
TVariSpeedCalc::TVariSpeedCalc(TVariSpeedMachines& machines, TVariSpeedSettings& settings)
    : Items{"Off", "+ 0.1%", "- 0.1%", "+ 4.17%", "- 4%", "User-1", "User-2", "User-3", "User-4"},
      machines_(machines), settings_(settings) {}

// Exact fractions are used rather than the rounded labels: "+ 4.17%" is 25/24, shown as 4.1667,
// and "- 4%" is its inverse, 24/25. Off gives 1.
long double TVariSpeedCalc::PresetRatio(int item) {
    switch (item) {
    case 1:
        return 1.001L;
    case 2:
        return 1000.0L / 1001.0L;
    case 3:
        return 25.0L / 24.0L;
    case 4:
        return 0.96L;
    default:
        return 1.0L;
    }
}

std::uint32_t TVariSpeedCalc::Frames(const std::string& text, std::uint8_t standard) const {
    return PChar2frms(text.c_str(), standard);
}

std::string TVariSpeedCalc::Text(std::uint32_t frames, std::uint8_t standard) const {
    // Room for the eleven characters of hh:mm:ss:ff and the terminator.
    char buffer[12];
    return frms2PChar(frames, standard, 1, buffer);
}

std::uint32_t TVariSpeedCalc::Span(std::uint32_t start, std::uint32_t finish,
                                   std::uint8_t standard) const {
    // The difference is negative when the finish is earlier on the clock; adding it to 0 brings it
    // back into the day. From 23:00:00:00 to 01:00:00:00 is two hours.
    return addfrms(0, subfrms(finish, start, standard), standard);
}

std::string TVariSpeedCalc::MachineName(std::int8_t machine) const {
    std::string name;
    if (machine >= 1 && machine <= 16)
        name = std::string(1, static_cast<char>(64 + machine)) + ":";
    return name + machines_.IdName(machine);
}

// Caches the machines and their standards, which the handlers use for their timecode conversions,
// so it must run before them. It recalculates nothing itself.
void TVariSpeedCalc::QYFormShow() {
    master_ = machines_.Master();
    slave_ = machines_.Slave();
    mstd_ = machines_.Standard(master_);
    sstd_ = machines_.Standard(slave_);
    SlaveName = MachineName(slave_);
    MasterName = MachineName(master_);
    MasterStd = getstdstr(mstd_);
    SlaveStd = getstdstr(sstd_);
}

// Reloads the four user presets and selects the current item again, so a user ratio or name that
// was changed but not applied gives way to the stored one.
void TVariSpeedCalc::QYFormSettingsChange() {
    for (int n = 1; n <= kUserPresetCount; ++n) {
        const std::string digit = std::to_string(n);
        std::string name = settings_.ReadString("vsuname" + digit).substr(0, 6);
        Items[4 + n] = name.find_first_not_of(' ') == std::string::npos ? "User-" + digit : name;
        // A ratio never saved, or one that cannot be used, is "not set" (never a ratio of 0).
        std::optional<long double> ratio;
        // Undoes the scaling of vsapplyClick: a stored 4299262263 divided by 2^32 gives about
        // 1.001. Text that does not parse leaves the preset not set.
        if (const auto stored = qy::settings::parseInt64(settings_.ReadString("vsuser" + digit)))
            if (const long double r = static_cast<long double>(*stored) / kRatioScale;
                RatioProblem(r).empty())
                ratio = r;
        VsPresets[n - 1] = ratio;
    }
    varispeedrClick(ItemIndex);
}

void TVariSpeedCalc::varispeedrClick(int item) {
    if (item < 0 || item >= kPresetCount)
        return;
    // Set before UserPreset is asked, since that looks at ItemIndex.
    ItemIndex = item;
    vsname = Items[item];
    VsnameEditable = UserPreset();
    FixedLit = true;
    IncdecVisible = false;
    VseditEnabled = false;
    if (!UserPreset())
        VsRatio = PresetRatio(item);
    else if (const auto& preset = VsPresets[item - kFirstUserPreset])
        VsRatio = *preset;
    else {
        // Calculated as ratio 1, and still not set until the operator gives it a ratio.
        VsRatio = 1.0L;
        Note = Items[item] + " is not set: its ratio is 1 until you apply one.";
        updall();
        // updall has just copied the ratio 1 into this preset, so it is emptied again to remain
        // not set.
        VsPresets[item - kFirstUserPreset].reset();
        return;
    }
    updall();
}

void TVariSpeedCalc::vsnameExit() {
    if (!UserPreset()) {
        vsname = Items[ItemIndex]; // only user presets are named by the operator
        return;
    }
    const std::string name = vsname.substr(0, 6);
    if (name.find_first_not_of(' ') == std::string::npos) {
        vsname = Items[ItemIndex]; // a preset keeps a name
        return;
    }
    // Trailing blanks go and leading ones stay. The name lives only in Items until vsapplyClick
    // stores it.
    Items[ItemIndex] = name.substr(0, name.find_last_not_of(' ') + 1);
    vsname = Items[ItemIndex];
}

// Only a user preset can be unlocked. For the built-in ones the lamp does not toggle, and the edit
// and step keys just follow its present state.
void TVariSpeedCalc::fixedClick() {
    if (UserPreset())
        FixedLit = !FixedLit;
    VseditEnabled = !FixedLit;
    IncdecVisible = !FixedLit;
    updall();
}

void TVariSpeedCalc::fdurClick() {
    FdurLit = !FdurLit;
    // The texts still have their old meaning here although FdurLit is already the new one, so all
    // four are read before either finish field is rewritten. A start of 01:00:00:00 with a finish
    // of 02:00:00:00 becomes a duration of 01:00:00:00, and switching back restores the finish.
    const std::uint32_t m0 = Frames(masterstart, mstd_);
    const std::uint32_t mf = Frames(masterfinish, mstd_);
    // Both finish fields change their meaning, so that a ratio taken from them stays the same.
    const std::uint32_t s0 = Frames(slavestart, sstd_);
    const std::uint32_t sf = Frames(slavefinish, sstd_);
    if (FdurLit) {
        masterfinish = Text(Span(m0, mf, mstd_), mstd_);
        slavefinish = Text(Span(s0, sf, sstd_), sstd_);
    } else {
        masterfinish = Text(addfrms(m0, static_cast<std::int32_t>(mf), mstd_), mstd_);
        slavefinish = Text(addfrms(s0, static_cast<std::int32_t>(sf), sstd_), sstd_);
        calcfinishdiff();
    }
    updall();
}

void TVariSpeedCalc::resetkClick() {
    // With the slave start mark cleared, the next master start entered is copied to the slave
    // start again.
    Marks = {};
}

void TVariSpeedCalc::vsapplyClick() {
    ApplyLit = true;
    FixedLit = true;
    IncdecVisible = false;
    VseditEnabled = false;
    if (!UserPreset())
        return;
    // Item 5 is User-1, so its keys end in 1.
    const std::string digit = std::to_string(ItemIndex - 4);
    // The product fits 64 bits because the handlers let a ratio through only after RatioProblem
    // has checked this same scaling.
    settings_.WriteInt64("vsuser" + digit,
                         static_cast<std::int64_t>(RoundEven(VsRatio * kRatioScale)));
    settings_.WriteString("vsuname" + digit, Items[ItemIndex]);
}

bool TVariSpeedCalc::vseditExit() {
    // The edit is disabled while the ratio is fixed (a preset chosen or applied): leaving it then
    // takes nothing and leaves the ratio fixed.
    if (!VseditEnabled) {
        vsedit = PercentText(VsRatio);
        return true;
    }
    const std::uint32_t m0 = Frames(masterstart, mstd_);
    std::uint32_t md = Frames(masterfinish, mstd_);
    if (!FdurLit)
        md = Span(m0, md, mstd_);
    const auto percent = ParsePercent(vsedit);
    std::string refused;
    if (!percent) {
        refused = "\"" + vsedit + "\" is not a percentage (use a decimal point).";
    } else {
        const long double ratio = *percent / 100.0L + 1.0L;
        // Both counts are checked because updall multiplies each by the ratio: the master span for
        // the slave span, the master start for the offset.
        refused = RatioProblem(ratio, md, m0);
        if (refused.empty())
            VsRatio = ratio;
    }
    // Fixed only for this pass, so that updall works out the slave span from the typed ratio
    // instead of replacing the ratio from the spans. Typing "4" gives 1.04, and a master span of
    // 90000 frames gives 93600. The lock is then opened again for further editing.
    FixedLit = true;
    updall();
    FixedLit = false;
    VseditEnabled = true;
    // What the calculation says of the spans does not hide why the typed text was refused.
    if (!refused.empty())
        Note = refused;
    return refused.empty();
}

void TVariSpeedCalc::incdecClick(bool up) {
    if (FixedLit)
        return;
    // One step is 0.01 of a percent.
    const long double ratio = VsRatio + (up ? 0.0001L : -0.0001L);
    if (const std::string problem = RatioProblem(ratio); !problem.empty()) {
        Note = problem;
        return;
    }
    VsRatio = ratio;
    vsedit = PercentText(VsRatio);
    // Reads back the text just written, so the ratio becomes exactly what is shown: 4.1767 gives
    // 1.041767.
    vseditExit();
}

void TVariSpeedCalc::masterstartExit() {
    // The slave start follows the master start until it has been entered on its own.
    if (Marks[SlaveStartMark] == 0)
        slavestart = masterstart;
    Marks[MasterStartMark] = 1;
    calcstartdiff();
    updall();
}

void TVariSpeedCalc::slavestartExit() {
    Marks[SlaveStartMark] = 1;
    calcstartdiff();
    updall();
}

void TVariSpeedCalc::startdiffExit() {
    // The field holds master minus slave, so the slave is master minus the field: 01:00:00:00 with
    // a difference of 00:10:00:00 gives 00:50:00:00.
    slavestart = Difference(masterstart, startdiff);
    Marks[SlaveStartMark] = 1;
    updall();
}

void TVariSpeedCalc::masterfinishExit() {
    calcfinishdiff();
    updall();
}

void TVariSpeedCalc::slavefinishExit() {
    calcfinishdiff();
    // With a fixed ratio an entered finish is kept, and updall works the start back from it. In
    // duration mode a fixed ratio overwrites the entry with the span from the master.
    if (!FdurLit)
        DeriveSlaveStart = FixedLit;
    updall();
}

void TVariSpeedCalc::finishdiffExit() {
    // In duration mode the finish fields hold lengths, so a difference between finishes has no
    // use.
    if (FdurLit)
        return;
    slavefinish = Difference(masterfinish, finishdiff);
    Marks[SlaveFinishMark] = 1;
    DeriveSlaveStart = FixedLit;
    updall();
}

bool TVariSpeedCalc::TakePosition(std::int8_t machine, std::string& field) {
    std::string text = machines_.PositionText(machine);
    // A text too short for a whole timecode leaves the field as it was, and the caller then skips
    // its exit handler.
    if (text.size() < 11) {
        Note = "No position to take for this machine.";
        return false;
    }
    text.resize(11);
    // Position 8 separates seconds from frames and is made a colon whatever the machine sent:
    // "01:00:00.12" becomes "01:00:00:12".
    text[8] = ':';
    field = text;
    return true;
}

void TVariSpeedCalc::CmstartClick() {
    // A taken position goes through the same handler as a typed one, so the marks and differences
    // are kept in the same way. The other three keys work alike.
    if (TakePosition(master_, masterstart))
        masterstartExit();
}

void TVariSpeedCalc::csstartClick() {
    if (TakePosition(slave_, slavestart))
        slavestartExit();
}

void TVariSpeedCalc::cmfinishClick() {
    if (TakePosition(master_, masterfinish))
        masterfinishExit();
}

void TVariSpeedCalc::csfinishClick() {
    if (TakePosition(slave_, slavefinish))
        slavefinishExit();
}

// The one recalculation behind the handlers. Fixed, it turns the master span and ratio into the
// slave span; unlocked, it takes the ratio from both spans. An early return leaves the ratio,
// offset and slave texts as they were, with the reason in Note.
void TVariSpeedCalc::updall() {
    FinishdiffVisible = !FdurLit;
    // Working the start back needs a known ratio, so the request is dropped when unlocked.
    if (!FixedLit)
        DeriveSlaveStart = false;
    const std::uint32_t m0 = Frames(masterstart, mstd_);
    std::uint32_t s0 = Frames(slavestart, sstd_);
    std::uint32_t md = Frames(masterfinish, mstd_);
    if (!FdurLit)
        md = Span(m0, md, mstd_);
    std::uint32_t sd = 0;
    if (FixedLit) {
        if (const std::string problem = RatioProblem(VsRatio, md, m0); !problem.empty()) {
            Note = problem;
            return;
        }
        // A master span of 90000 frames at 1.001 gives 90090.
        sd = static_cast<std::uint32_t>(RoundEven(static_cast<long double>(md) * VsRatio));
        if (DeriveSlaveStart) {
            s0 = addfrms(Frames(slavefinish, sstd_), -static_cast<std::int32_t>(sd), sstd_);
            slavestart = Text(s0, sstd_);
            // Good for one pass; later passes keep the start and move the finish.
            DeriveSlaveStart = false;
        }
    } else {
        sd = Frames(slavefinish, sstd_);
        if (!FdurLit)
            sd = Span(s0, sd, sstd_);
        // Guards the division below.
        if (md == 0) {
            Note = "The master span is zero: the ratio is kept.";
            return;
        }
        if (sd == 0) {
            Note = "The slave span is zero: the ratio is kept.";
            return;
        }
        const long double ratio = static_cast<long double>(sd) / static_cast<long double>(md);
        // The master start matters too, as it is multiplied by the new ratio for the offset.
        if (const std::string problem = RatioProblem(ratio, md, m0); !problem.empty()) {
            Note = problem;
            return;
        }
        VsRatio = ratio;
    }
    vsedit = PercentText(VsRatio);
    // Kept in memory only; vsapplyClick is what stores it.
    if (UserPreset())
        VsPresets[ItemIndex - kFirstUserPreset] = VsRatio;
    const auto scaled =
        static_cast<std::uint32_t>(RoundEven(static_cast<long double>(m0) * VsRatio));
    // The offset is the scaled master start minus the slave start. With both starts at 90000
    // frames and a ratio of 1.001 it is 90 frames, or 00:00:03:15 at 25 frames a second.
    Offset = Text(static_cast<std::uint32_t>(subfrms(scaled, s0, sstd_)), sstd_);
    slavefinish =
        FdurLit ? Text(sd, sstd_) : Text(addfrms(s0, static_cast<std::int32_t>(sd), sstd_), sstd_);
    if (!FdurLit)
        calcfinishdiff();
    // Comes after the slave start may have been rewritten above, so the difference matches the new
    // text.
    calcstartdiff();
}

std::string TVariSpeedCalc::Difference(const std::string& a, const std::string& b) const {
    return Text(static_cast<std::uint32_t>(subfrms(Frames(a, mstd_), Frames(b, mstd_), mstd_)),
                mstd_);
}

void TVariSpeedCalc::calcstartdiff() {
    // Must stay master minus slave, the order startdiffExit relies on to get the slave start back.
    startdiff = Difference(masterstart, slavestart);
}

void TVariSpeedCalc::calcfinishdiff() {
    finishdiff = Difference(masterfinish, slavefinish);
}
