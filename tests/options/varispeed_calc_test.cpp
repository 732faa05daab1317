// The varispeed calculation on stand-in machines and settings: the presets over a master span,
// the ratio from two spans, the stored form of the user presets, the marks, the modes, the
// refused ratios and position texts, and the percentage text in any locale.
#include "display/options/varispeed_calc.h"
#include "frame/settings_value.h"
#include "tcode/qyntcode.h"

#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct FakeMachines : TVariSpeedMachines {
    std::int8_t master = -1, slave = 1;
    std::map<int, std::uint8_t> standards;
    std::map<int, std::string> names, positions;
    std::int8_t Master() const override { return master; }
    std::int8_t Slave() const override { return slave; }
    std::uint8_t Standard(std::int8_t m) const override {
        const auto it = standards.find(m);
        return it == standards.end() ? 0 : it->second;
    }
    std::string IdName(std::int8_t m) const override {
        const auto it = names.find(m);
        return it == names.end() ? "" : it->second;
    }
    std::string PositionText(std::int8_t m) const override {
        const auto it = positions.find(m);
        return it == positions.end() ? "" : it->second;
    }
};

// Keeps values as the settings file's texts, through the store's own encoding.
struct FakeSettings : TVariSpeedSettings {
    std::map<std::string, std::string> values;
    std::string ReadString(const std::string& key) override { return values[key]; }
    void WriteString(const std::string& key, const std::string& value) override {
        values[key] = value;
    }
    void WriteInt64(const std::string& key, std::int64_t value) override {
        values[key] = qy::settings::formatInt64(value);
    }
};

class VariSpeed : public ::testing::Test {
protected:
    void SetUp() override {
        calc.QYFormShow();
        calc.QYFormSettingsChange();
    }
    std::uint32_t frames(const std::string& text, std::uint8_t standard = 0) {
        return PChar2frms(text.c_str(), standard);
    }
    // An operator action as the window runs it: the note belongs to the last action.
    template <class F> void act(F&& f) {
        calc.Note.clear();
        f();
    }
    void unfixUserPreset(int item = 5) {
        act([&] { calc.varispeedrClick(item); });
        act([&] { calc.fixedClick(); });
        ASSERT_FALSE(calc.FixedLit);
    }

    FakeMachines machines;
    FakeSettings settings;
    TVariSpeedCalc calc{machines, settings};
};

// Each built-in preset over 01:00:00:00 - 02:00:00:00 at 25 frames per second.
TEST_F(VariSpeed, PresetsGiveTheSlaveSpanPercentageAndOffset) {
    const struct {
        int item;
        std::uint32_t slaveSpan;
        const char *percent, *slaveFinish, *offset;
    } cases[] = {
        {0, 90000, "0.0000", "02:00:00:00", "00:00:00:00"},
        {1, 90090, "0.1000", "02:00:03:15", "00:00:03:15"},
        {2, 89910, "-0.0999", "01:59:56:10", "23:59:56:10"}, // offset -90 frames
        {3, 93750, "4.1667", "02:02:30:00", "00:02:30:00"},
        {4, 86400, "-4.0000", "01:57:36:00", "23:57:36:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        act([&] { calc.varispeedrClick(c.item); });
        EXPECT_TRUE(calc.FixedLit);
        EXPECT_FALSE(calc.VseditEnabled);
        EXPECT_EQ(calc.vsname, calc.Items[c.item]);
        EXPECT_EQ(calc.vsedit, c.percent);
        EXPECT_EQ(calc.slavefinish, c.slaveFinish);
        EXPECT_EQ(frames(calc.slavefinish) - frames(calc.slavestart), c.slaveSpan);
        EXPECT_EQ(calc.Offset, c.offset);
        EXPECT_EQ(calc.startdiff, "00:00:00:00");
        EXPECT_TRUE(calc.Note.empty()) << calc.Note;
    }
    // In duration mode the slave field holds the span itself.
    act([&] { calc.varispeedrClick(3); });
    act([&] { calc.fdurClick(); });
    EXPECT_EQ(calc.masterfinish, "01:00:00:00");
    EXPECT_EQ(frames(calc.slavefinish), 93750u);
    EXPECT_FALSE(calc.FinishdiffVisible);
    act([&] { calc.fdurClick(); });
    EXPECT_EQ(calc.masterfinish, "02:00:00:00");
    EXPECT_EQ(calc.slavefinish, "02:02:30:00");
    EXPECT_EQ(calc.finishdiff, "23:57:30:00"); // master finish - slave finish
}

TEST_F(VariSpeed, TheRatioComesFromTheSpansAndIsStoredTimesTwoToThe32) {
    unfixUserPreset();
    // One hour against one hour and 3.6 seconds (90 frames).
    calc.slavefinish = "02:00:03:15";
    act([&] { calc.slavefinishExit(); });
    EXPECT_FALSE(calc.DeriveSlaveStart);
    EXPECT_DOUBLE_EQ(static_cast<double>(calc.VsRatio), 1.001);
    EXPECT_EQ(calc.vsedit, "0.1000");
    ASSERT_TRUE(calc.VsPresets[0].has_value());
    EXPECT_EQ(*calc.VsPresets[0], calc.VsRatio);
    EXPECT_EQ(calc.Offset, "00:00:03:15");

    act([&] { calc.vsapplyClick(); });
    EXPECT_TRUE(calc.ApplyLit);
    EXPECT_TRUE(calc.FixedLit);
    EXPECT_EQ(settings.values["vsuser1"], "$0100418937"); // R(1.001 x 2^32)
    EXPECT_EQ(settings.values["vsuname1"], "User-1");

    // Ratio 1 under a new name; read back at the next settings change.
    calc.slavefinish = "02:00:00:00";
    act([&] { calc.fixedClick(); });
    act([&] { calc.slavefinishExit(); });
    calc.vsname = "Pal ";
    act([&] { calc.vsnameExit(); });
    act([&] { calc.vsapplyClick(); });
    EXPECT_EQ(settings.values["vsuser1"], "$0100000000");
    EXPECT_EQ(settings.values["vsuname1"], "Pal");
    settings.values["vsuser2"] = "$010AAAAAAB"; // 25/24
    act([&] { calc.QYFormSettingsChange(); });
    EXPECT_EQ(calc.Items[5], "Pal");
    EXPECT_EQ(calc.VsPresets[0], 1.0L);
    act([&] { calc.varispeedrClick(6); });
    EXPECT_EQ(calc.vsedit, "4.1667");
    EXPECT_EQ(calc.slavefinish, "02:02:30:00");
}

TEST_F(VariSpeed, BuiltInPresetsStayFixedAndOnlyUserNamesChange) {
    for (int item = 0; item < 5; ++item) {
        act([&] { calc.varispeedrClick(item); });
        act([&] { calc.fixedClick(); });
        EXPECT_TRUE(calc.FixedLit) << item;
        EXPECT_FALSE(calc.VseditEnabled) << item;
        calc.vsname = "Mine";
        act([&] { calc.vsnameExit(); });
        EXPECT_NE(calc.Items[item], "Mine") << "a built-in name is kept";
        EXPECT_EQ(calc.vsname, calc.Items[item]);
    }
    unfixUserPreset(8);
    EXPECT_TRUE(calc.VseditEnabled);
    EXPECT_TRUE(calc.IncdecVisible);
    calc.vsname = "   ";
    act([&] { calc.vsnameExit(); });
    EXPECT_EQ(calc.Items[8], "User-4") << "a blank name keeps the old one";
}

TEST_F(VariSpeed, MasterStartCopiesIntoTheSlaveStartUntilTheSlaveStartIsEntered) {
    calc.masterstart = "10:00:00:00";
    act([&] { calc.masterstartExit(); });
    EXPECT_EQ(calc.slavestart, "10:00:00:00");
    calc.slavestart = "10:00:01:00";
    act([&] { calc.slavestartExit(); });
    EXPECT_EQ(calc.startdiff, "23:59:59:00");
    calc.masterstart = "11:00:00:00";
    act([&] { calc.masterstartExit(); });
    EXPECT_EQ(calc.slavestart, "10:00:01:00");
    act([&] { calc.resetkClick(); });
    act([&] { calc.masterstartExit(); });
    EXPECT_EQ(calc.slavestart, "11:00:00:00");
    // A start difference sets the slave start from the master start.
    calc.startdiff = "00:00:10:00";
    act([&] { calc.startdiffExit(); });
    EXPECT_EQ(calc.slavestart, "10:59:50:00");
    EXPECT_EQ(calc.Marks[1], 1);
}

TEST_F(VariSpeed, ASlaveFinishWithTheRatioFixedDerivesTheSlaveStart) {
    act([&] { calc.varispeedrClick(3); });
    calc.slavefinish = "03:00:00:00";
    act([&] { calc.slavefinishExit(); });
    EXPECT_EQ(calc.slavestart, "01:57:30:00"); // 03:00:00:00 - 93750 frames
    EXPECT_EQ(calc.slavefinish, "03:00:00:00");
    EXPECT_FALSE(calc.DeriveSlaveStart);
    // A finish difference does the same.
    calc.finishdiff = "00:00:00:00";
    act([&] { calc.finishdiffExit(); });
    EXPECT_EQ(calc.slavefinish, "02:00:00:00");
    EXPECT_EQ(calc.slavestart, "00:57:30:00");
}

TEST_F(VariSpeed, SwitchingToDurationsKeepsACalculatedRatio) {
    unfixUserPreset();
    calc.slavefinish = "02:00:03:15";
    act([&] { calc.slavefinishExit(); });
    act([&] { calc.fdurClick(); });
    EXPECT_EQ(calc.masterfinish, "01:00:00:00");
    EXPECT_EQ(calc.slavefinish, "01:00:03:15");
    EXPECT_EQ(calc.vsedit, "0.1000");
    act([&] { calc.fdurClick(); });
    EXPECT_EQ(calc.slavefinish, "02:00:03:15");
    EXPECT_EQ(calc.vsedit, "0.1000");
}

TEST_F(VariSpeed, AFinishPastMidnightCountsOn) {
    calc.masterstart = "23:30:00:00";
    act([&] { calc.masterstartExit(); });
    calc.masterfinish = "00:30:00:00";
    act([&] { calc.masterfinishExit(); });
    act([&] { calc.varispeedrClick(3); });
    EXPECT_EQ(calc.slavefinish, "00:32:30:00");
    EXPECT_TRUE(calc.Note.empty()) << calc.Note;
}

// Nothing that cannot be a ratio reaches the calculation: the ratio and the texts stay.
TEST_F(VariSpeed, RefusedPercentagesLeaveTheRatio) {
    unfixUserPreset();
    const long double before = calc.VsRatio;
    const std::string slaveFinish = calc.slavefinish;
    for (const char* text : {"abc", "4,17", "", "1e3", "nan", "inf", "-100", "-100.0000", "-150",
                             "99999999", "+-1", "4.17 %"}) {
        SCOPED_TRACE(text);
        calc.vsedit = text;
        act([&] { calc.vseditExit(); });
        EXPECT_FALSE(calc.Note.empty());
        EXPECT_EQ(calc.VsRatio, before);
        EXPECT_EQ(calc.vsedit, "0.0000");
        EXPECT_EQ(calc.slavefinish, slaveFinish);
        EXPECT_FALSE(calc.FixedLit) << "the ratio stays editable";
    }
    calc.vsedit = " +4.1667 ";
    act([&] { calc.vseditExit(); });
    EXPECT_TRUE(calc.Note.empty()) << calc.Note;
    EXPECT_EQ(calc.slavefinish, "02:02:30:00");
    EXPECT_EQ(calc.vsedit, "4.1667");

    // The steps of the up-down control stop above zero.
    calc.vsedit = "-99.9999";
    act([&] { calc.vseditExit(); });
    act([&] { calc.incdecClick(false); });
    EXPECT_FALSE(calc.Note.empty());
    EXPECT_GT(calc.VsRatio, 0.0L);
    act([&] { calc.incdecClick(true); });
    EXPECT_EQ(calc.vsedit, "-99.9899"); // a step is 0.0001 of the ratio
}

// Once applied, the ratio is fixed: the percentage edit, disabled, has nothing to take.
TEST_F(VariSpeed, AnAppliedRatioStaysFixed) {
    unfixUserPreset();
    calc.vsedit = "0.5";
    act([&] { calc.vseditExit(); });
    act([&] { calc.vsapplyClick(); });
    const long double applied = calc.VsRatio;
    calc.vsedit = "9";
    act([&] { calc.vseditExit(); });
    EXPECT_TRUE(calc.FixedLit);
    EXPECT_FALSE(calc.VseditEnabled);
    EXPECT_EQ(calc.VsRatio, applied);
    EXPECT_EQ(calc.vsedit, "0.5000");
}

TEST_F(VariSpeed, ZeroSpansNeverDivide) {
    unfixUserPreset();
    calc.slavefinish = "02:00:03:15";
    act([&] { calc.slavefinishExit(); });
    const long double before = calc.VsRatio;
    calc.masterfinish = "01:00:00:00"; // no master span
    act([&] { calc.masterfinishExit(); });
    EXPECT_NE(calc.Note.find("master span is zero"), std::string::npos) << calc.Note;
    EXPECT_EQ(calc.VsRatio, before);
    EXPECT_EQ(calc.vsedit, "0.1000");
    calc.masterfinish = "02:00:00:00";
    calc.slavefinish = "01:00:00:00"; // no slave span: a ratio of 0
    act([&] { calc.slavefinishExit(); });
    EXPECT_NE(calc.Note.find("slave span is zero"), std::string::npos) << calc.Note;
    EXPECT_EQ(calc.VsRatio, before);
    // With the ratio fixed a zero master span simply gives a zero slave span.
    act([&] { calc.varispeedrClick(3); });
    calc.masterfinish = "01:00:00:00";
    act([&] { calc.masterfinishExit(); });
    EXPECT_TRUE(calc.Note.empty()) << calc.Note;
    EXPECT_EQ(calc.slavefinish, calc.slavestart);
}

// A user preset never saved, or saved with a value that is no ratio, reads as "not set".
TEST_F(VariSpeed, StoredRatiosThatAreNoRatioReadAsNotSet) {
    for (const char* stored : {"", "$0000000000", "$FFFFFFFF00000000", "0x", "garbage",
                               "$7FFFFFFFFFFFFFFF", "-4294967296"}) {
        SCOPED_TRACE(stored);
        settings.values["vsuser1"] = stored;
        act([&] { calc.QYFormSettingsChange(); });
        EXPECT_FALSE(calc.VsPresets[0].has_value());
        act([&] { calc.varispeedrClick(5); });
        EXPECT_NE(calc.Note.find("not set"), std::string::npos) << calc.Note;
        EXPECT_EQ(calc.VsRatio, 1.0L);
        EXPECT_EQ(calc.vsedit, "0.0000");
    }
    // A ratio that would give no frame count with these times is refused when it is used.
    settings.values["vsuser1"] = "$6400000000000"; // ratio 25600
    act([&] { calc.QYFormSettingsChange(); });
    ASSERT_TRUE(calc.VsPresets[0].has_value());
    const std::string slaveFinish = calc.slavefinish;
    act([&] { calc.varispeedrClick(5); });
    EXPECT_NE(calc.Note.find("frame count"), std::string::npos) << calc.Note;
    EXPECT_EQ(calc.slavefinish, slaveFinish);
}

TEST_F(VariSpeed, TheLessThanKeysTakeWholePositionsOnly) {
    machines.positions = {{-1, "01:02:03;04"}, {1, "05:06:07:08 and more"}};
    act([&] { calc.CmstartClick(); });
    EXPECT_EQ(calc.masterstart, "01:02:03:04") << "the ninth character is the separator";
    EXPECT_EQ(calc.slavestart, "01:02:03:04") << "the exit handler ran";
    act([&] { calc.csfinishClick(); });
    EXPECT_EQ(calc.slavefinish, "05:06:07:08");
    for (const char* shortText : {"", "01", "01:02:03:0"}) {
        machines.positions[-1] = shortText;
        act([&] { calc.cmfinishClick(); });
        EXPECT_FALSE(calc.Note.empty()) << shortText;
        EXPECT_EQ(calc.masterfinish, "02:00:00:00") << shortText;
    }
}

TEST_F(VariSpeed, ShowTakesTheMachinesNamesAndStandards) {
    const struct {
        std::int8_t master, slave;
        std::uint8_t mstd, sstd;
        const char *masterName, *slaveName, *masterStd, *slaveStd;
    } cases[] = {
        {-1, 1, 0, 3, "GEN", "A:VTR1", "Pal", "Drop"},
        {20, 16, 1, 2, "DUB20", "P:DAW", "N.Drop", "Film"},
        {0, 17, 7, 0, "READER", "FAR", "error", "Pal"},
    };
    machines.names = {{-1, "GEN"}, {0, "READER"}, {1, "VTR1"},
                      {16, "DAW"}, {17, "FAR"},   {20, "DUB20"}};
    for (const auto& c : cases) {
        machines.master = c.master;
        machines.slave = c.slave;
        machines.standards = {{c.master, c.mstd}, {c.slave, c.sstd}};
        calc.QYFormShow();
        EXPECT_EQ(calc.MasterName, c.masterName);
        EXPECT_EQ(calc.SlaveName, c.slaveName);
        EXPECT_EQ(calc.MasterStd, c.masterStd);
        EXPECT_EQ(calc.SlaveStd, c.slaveStd);
    }
    // Slave texts are read under the slave's standard: one hour at 24 frames per second.
    machines.master = -1;
    machines.slave = 1;
    machines.standards = {{-1, 0}, {1, 2}};
    calc.QYFormShow();
    act([&] { calc.varispeedrClick(0); });
    EXPECT_EQ(frames(calc.slavefinish, 2) - frames(calc.slavestart, 2), 90000u);
}

// A locale whose decimal separator is a comma, in effect while the object lives: the machine's
// own when it has one, else one built for the test in a folder of its own from the sources of
// the "locales" package. Not available when neither works.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        if (use())
            return;
        folder_ = std::filesystem::temp_directory_path() /
                  ("qy-comma-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string target = (folder_ / kName).string();
        const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv),
                           environ) == 0 &&
            ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ::setenv("LOCPATH", folder_.c_str(), 1);
            use();
        }
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!folder_.empty()) {
            ::unsetenv("LOCPATH");
            std::filesystem::remove_all(folder_);
        }
    }
    bool available() const { return available_; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    bool use() {
        available_ = std::setlocale(LC_ALL, kName) != nullptr &&
                     std::localeconv()->decimal_point == std::string_view(",");
        return available_;
    }
    std::filesystem::path folder_;
    bool available_ = false;
};

TEST(VariSpeedText, PercentagesUseADecimalPointInEveryLocale) {
    const struct {
        long double ratio;
        const char* text;
    } cases[] = {{1.0L, "0.0000"},          {1.001L, "0.1000"},   {1000.0L / 1001, "-0.0999"},
                 {25.0L / 24, "4.1667"},    {0.96L, "-4.0000"},   {0.9999999L, "0.0000"},
                 {2.23456789L, "123.4570"}, {0.0001L, "-99.9900"}};
    const auto check = [&] {
        for (const auto& c : cases) {
            EXPECT_EQ(varispeed::PercentText(c.ratio), c.text);
            const auto back = varispeed::ParsePercent(c.text);
            ASSERT_TRUE(back.has_value()) << c.text;
            EXPECT_EQ(varispeed::PercentText(*back / 100 + 1), c.text);
        }
        EXPECT_FALSE(varispeed::ParsePercent("4,1667").has_value());
    };
    check();
    // Halves go to the even neighbour.
    EXPECT_EQ(varispeed::RoundEven(2.5L), 2.0L);
    EXPECT_EQ(varispeed::RoundEven(3.5L), 4.0L);

    // In a locale with a decimal comma the texts must not change.
    const DecimalCommaLocale comma;
    if (!comma.available())
        GTEST_SKIP() << "no locale with a decimal comma here (the locales package is missing)";
    check();
}

} // namespace
