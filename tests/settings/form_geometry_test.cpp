#include "frame/form_geometry.h"
#include "store_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace qy::settings;
using ::testing::ElementsAre;

namespace {

// Primary screen 1920 by 1080 with room for a caption above it.
constexpr Desktop Screen{0, -40, 1920, 1080};

FormSnapshot window(Bounds bounds, FormState state = FormState::Normal) {
    FormSnapshot s;
    s.bounds = bounds;
    s.state = state;
    return s;
}

TEST(FormGeometryClamp, KeepsWindowsOnTheDesktop) {
    struct Case {
        Bounds in;
        Bounds out;
    };
    const std::vector<Case> cases{
        {{100, 100, 600, 400}, {100, 100, 600, 400}},
        {{100, -100, 600, 400}, {100, -40, 600, 400}}, // above the top
        {{-200, 0, 600, 400}, {-200, 0, 600, 400}},    // less than half off the left edge
        {{-400, 0, 600, 400}, {0, 0, 600, 400}},       // more: to the left edge
        {{1620, 0, 600, 400}, {1620, 0, 600, 400}},    // half off the right edge at most
        {{1621, 0, 600, 400}, {1320, 0, 600, 400}},    // more: its right edge on the right
        {{0, 980, 600, 400}, {0, 980, 600, 400}},      // three quarters below is allowed
        {{0, 981, 600, 400}, {0, 680, 600, 400}},      // more: its bottom on the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampToDesktop(c.in, Screen), c.out)
            << c.in.left << "," << c.in.top << " " << c.in.width << "x" << c.in.height;
    // Whole virtual desktop: its origin is the limit, its width and height (not edges) the others.
    const Desktop twoScreens{-1280, 0, 3200, 1080};
    EXPECT_EQ(ClampToDesktop({-1900, -5, 600, 400}, twoScreens), (Bounds{-1280, 0, 600, 400}));
}

class FormKeysTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        messages.clear();
    }
    std::string current(const std::string& key) {
        return store->SettingsIni().readString(CurrentSection, key, "<absent>");
    }
    RestorePlan restore(const FormSnapshot& present, bool mayChangeVisibility = true) {
        return PlanRestore(*store, "Win", present, Screen, mayChangeVisibility);
    }
    std::unique_ptr<TQYSettingsFile> store;
};

TEST_F(FormKeysTest, SaveWritesTheKeysOfTheState) {
    FormSnapshot f{
        {10, 20, 300, 200}, FormState::Normal, BorderStyle::Sizeable, 12, "Arial", true, false};
    SaveFormKeys(*store, "Win", f);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"_FLeft", "10"},       {"_FTop", "20"},     {"_FState", "1"},
        {"_FWidth", "300"},     {"_FHeight", "200"}, {"_FontSize", "12"},
        {"_FontName", "Arial"}, {"_FVisible", "1"},  {"_FAutoHideTitleBar", "0"}};
    for (const auto& [suffix, value] : expected)
        EXPECT_EQ(current("<FORM>Win" + suffix), value) << suffix;

    // Not sizeable: no size. Maximised or minimised: the state only, the old position stays.
    store->SettingsIni().writeStrings(
        CurrentSection,
        std::vector<qy::IniFile::Entry>{{"<FORM>Win_FWidth", "1"}, {"<FORM>Win_FHeight", "1"}});
    f.border = BorderStyle::Single;
    f.bounds = {11, 21, 999, 999};
    SaveFormKeys(*store, "Win", f);
    EXPECT_EQ(current("<FORM>Win_FLeft"), "11");
    EXPECT_EQ(current("<FORM>Win_FWidth"), "1");
    for (const auto& [state, text] :
         {std::pair{FormState::Maximised, "3"}, std::pair{FormState::Minimised, "2"}}) {
        f.state = state;
        f.bounds = {500, 500, 5, 5};
        f.visible = false;
        f.autoHideTitleBar = true;
        SaveFormKeys(*store, "Win", f);
        EXPECT_EQ(current("<FORM>Win_FState"), text);
        EXPECT_EQ(current("<FORM>Win_FLeft"), "11");
        EXPECT_EQ(current("<FORM>Win_FVisible"), "0");
        EXPECT_EQ(current("<FORM>Win_FAutoHideTitleBar"), "1");
    }
}

TEST_F(FormKeysTest, RestoreOfANeverSavedWindowKeepsItsBoundsClamped) {
    const FormSnapshot present = window({-500, -300, 400, 300});
    const RestorePlan plan = restore(present);
    EXPECT_EQ(plan.bounds, (Bounds{0, -40, 400, 300})); // checkdisp is 1 in the factory desktop
    EXPECT_FALSE(plan.font);
    EXPECT_FALSE(plan.state);   // moved without a state change
    EXPECT_FALSE(plan.visible); // visibility left alone
    store->WriteBool("checkdisp", false);
    EXPECT_EQ(restore(present).bounds, present.bounds);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FormKeysTest, RestoreAppliesStoredKeys) {
    SaveFormKeys(
        *store, "Win",
        {{30, 40, 640, 480}, FormState::Normal, BorderStyle::Sizeable, 14, "Serif", false, false});
    const FormSnapshot present{
        {0, 0, 100, 100}, FormState::Normal, BorderStyle::Sizeable, 9, "Sans", true};
    RestorePlan plan = restore(present);
    EXPECT_EQ(plan.bounds, (Bounds{30, 40, 640, 480}));
    ASSERT_TRUE(plan.font);
    EXPECT_EQ(plan.font->size, 14);
    EXPECT_EQ(plan.font->name, "Serif");
    EXPECT_EQ(plan.state, FormState::Normal);
    EXPECT_EQ(plan.visible, false);
    // The main form and the Desktop Setup window keep their visibility.
    EXPECT_FALSE(restore(present, false).visible);

    // A window of border style single keeps its own size.
    FormSnapshot single = present;
    single.border = BorderStyle::Single;
    EXPECT_EQ(restore(single).bounds, (Bounds{30, 40, 100, 100}));

    // Font size without a name keeps the present name; unusable numbers are not applied.
    store->SettingsIni().writeStrings(CurrentSection,
                                      std::vector<qy::IniFile::Entry>{{"<FORM>Win_FontName", ""},
                                                                      {"<FORM>Win_FWidth", "0"},
                                                                      {"<FORM>Win_FState", "7"},
                                                                      {"<FORM>Win_FVisible", "2"}});
    plan = restore(present);
    ASSERT_TRUE(plan.font);
    EXPECT_FALSE(plan.font->name);
    EXPECT_EQ(plan.bounds.width, 100);
    EXPECT_FALSE(plan.state);
    EXPECT_FALSE(plan.visible);
    store->WriteInteger("<FORM>Win_FontSize", -3);
    EXPECT_FALSE(restore(present).font);
    EXPECT_TRUE(messages.empty());
}

// A stored position further out than a window system places a window (a damaged or edited
// file) is not applied, as an unusable size is not: the window keeps its place.
TEST_F(FormKeysTest, RestoreLeavesOutPositionsNoScreenHolds) {
    store->WriteBool("checkdisp", false);
    const FormSnapshot present = window({5, 6, 281, 200});
    struct Case {
        int left, top;
        Bounds expected;
    };
    const std::vector<Case> cases{
        {2147483647, 40, {5, 40, 281, 200}},
        {40, -2147483647, {40, 6, 281, 200}},
        {32768, -32769, {5, 6, 281, 200}},
        {32767, -32768, {32767, -32768, 281, 200}},
    };
    for (const Case& c : cases) {
        store->WriteInteger("<FORM>Win_FLeft", c.left);
        store->WriteInteger("<FORM>Win_FTop", c.top);
        EXPECT_EQ(restore(present).bounds, c.expected) << c.left << "," << c.top;
    }
}

// A window without a maximise key (System Details, sized to its rows) comes back from a stored
// maximised state in the normal state, at its stored place.
TEST_F(FormKeysTest, RestoreOfAMaximisedWindowKeepsItsNormalBounds) {
    SaveFormKeys(*store, "Win", window({30, 40, 640, 480}));
    SaveFormKeys(*store, "Win", window({0, 0, 1920, 1080}, FormState::Maximised));
    FormSnapshot present = window({1, 2, 3, 4});
    RestorePlan plan = restore(present);
    EXPECT_EQ(plan.state, FormState::Maximised);
    EXPECT_EQ(plan.bounds, (Bounds{30, 40, 640, 480}));
    present.maximisable = false;
    plan = restore(present);
    EXPECT_EQ(plan.state, FormState::Normal);
    EXPECT_EQ(plan.bounds, (Bounds{30, 40, 640, 480}));
}

TEST_F(FormKeysTest, DefaultsWithoutCheckdispComplainAtEveryRestoreAndDoNotClamp) {
    writeFile(defPath, "[APP]\nExe=Vistrel\n[USER\\<FACTORY DEFAULT>]\n");
    const FormSnapshot present = window({-500, -300, 400, 300});
    EXPECT_EQ(restore(present).bounds, present.bounds);
    restore(present);
    EXPECT_THAT(messages, ElementsAre("Default user value missing for checkdisp",
                                      "Default user value missing for checkdisp"));
}

} // namespace
