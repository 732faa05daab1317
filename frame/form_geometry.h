// What a settings-aware window stores about itself under its "<FORM>" keys, and how the stored
// keys turn back into bounds, state, font and visibility. Plain logic: the base form reads its
// window into a FormSnapshot and applies the RestorePlan.
#pragma once
#include "frame/settings_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace qy::settings {

// Border styles with their stored numbers.
enum class BorderStyle {
    None = 0,
    Single = 1,
    Sizeable = 2,
    Dialog = 3,
    ToolWindow = 4,
    SizeableToolWindow = 5
};
// Window states with their stored numbers.
enum class FormState { Normal = 1, Minimised = 2, Maximised = 3 };

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

// Only these border styles store and apply a width and height.
constexpr bool storesSize(BorderStyle b) {
    return b == BorderStyle::Sizeable || b == BorderStyle::SizeableToolWindow;
}

struct FormSnapshot {
    Bounds bounds;
    FormState state = FormState::Normal;
    BorderStyle border = BorderStyle::Sizeable;
    int fontSize = 0;
    std::string fontName;
    bool visible = false;
    bool autoHideTitleBar = false;
    // The window offers maximising. One that does not (System Details, sized to its rows) comes
    // back from a stored maximised state, which only a hand edit or an imported desktop can
    // hold, in the normal state at its stored place.
    bool maximisable = true;
};

struct FontSetting {
    int size = 0;
    std::optional<std::string> name; // nothing: keep the present name
};

// The desktop that restored windows are kept on: origin and size (not right and bottom edges).
struct Desktop {
    int x0 = 0, y0 = 0, width = 0, height = 0;
};

struct RestorePlan {
    std::optional<FontSetting> font;
    Bounds bounds;                  // where the window goes in the normal state
    Bounds stored;                  // the same before it is kept on the desktop
    std::optional<Desktop> keptOn;  // the desktop it is kept on ("checkdisp")
    std::optional<FormState> state; // nothing: move without changing the state
    std::optional<bool> visible;    // nothing: leave the visibility alone
};

std::string formKey(std::string_view formName, std::string_view suffix);

// The "<FORM>" keys that save the form, with their values.
std::vector<qy::IniFile::Entry> FormKeys(std::string_view formName, const FormSnapshot& form);
void SaveFormKeys(TQYSettingsFile& store, std::string_view formName, const FormSnapshot& form);

// With "checkdisp" set: a window may reach half its width past the left and right edges and
// three quarters of its height below the bottom; never above the top.
Bounds ClampToDesktop(Bounds b, const Desktop& desktop);

// Where the plan puts the window once it has another size (a window that lays itself out from
// its settings takes its size after the restore): the stored place kept on the same desktop.
Bounds BoundsAtSize(const RestorePlan& plan, int width, int height);

// mayChangeVisibility is false for the main form and the Desktop Setup window.
RestorePlan PlanRestore(TQYSettingsFile& store, std::string_view formName,
                        const FormSnapshot& present, const Desktop& desktop,
                        bool mayChangeVisibility);

} // namespace qy::settings
