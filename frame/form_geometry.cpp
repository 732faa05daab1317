// A window's "<FORM>" keys saved from its snapshot, and the restore plan made from them, kept on
// the desktop with "checkdisp".
#include "frame/form_geometry.h"

#include "frame/settings_value.h"

namespace qy::settings {
namespace {

// A stored size or font size outside this range is not applied.
constexpr bool plausibleSize(int v) {
    return v > 0 && v <= 32767;
}

// Nor is a stored position further out than a window system places a window.
constexpr bool plausiblePosition(int v) {
    return v >= -32768 && v <= 32767;
}

} // namespace

// Saving and restoring both build their keys here, so a change to the pattern cuts windows off
// from the values already stored.
std::string formKey(std::string_view formName, std::string_view suffix) {
    return std::string(FormKeyMarker) + std::string(formName) + std::string(suffix);
}

std::vector<qy::IniFile::Entry> FormKeys(std::string_view formName, const FormSnapshot& form) {
    std::vector<qy::IniFile::Entry> keys;
    auto add = [&](std::string_view suffix, std::string value) {
        keys.emplace_back(formKey(formName, suffix), std::move(value));
    };
    auto addInteger = [&](std::string_view suffix, int value) {
        add(suffix, formatInteger(value));
    };
    // Only a normal window lists its position; a minimised or maximised one lists just its state
    // number, so its current bounds are not offered as the place to return to.
    switch (form.state) {
    case FormState::Normal:
        addInteger("_FLeft", form.bounds.left);
        addInteger("_FTop", form.bounds.top);
        addInteger("_FState", 1);
        if (storesSize(form.border)) {
            addInteger("_FWidth", form.bounds.width);
            addInteger("_FHeight", form.bounds.height);
        }
        break;
    case FormState::Minimised:
        addInteger("_FState", 2);
        break;
    case FormState::Maximised:
        addInteger("_FState", 3);
        break;
    }
    addInteger("_FontSize", form.fontSize);
    add("_FontName", form.fontName);
    addInteger("_FVisible", form.visible ? 1 : 0);
    addInteger("_FAutoHideTitleBar", form.autoHideTitleBar ? 1 : 0);
    return keys;
}

// One replacement of the settings file for all of a form's keys.
void SaveFormKeys(TQYSettingsFile& store, std::string_view formName, const FormSnapshot& form) {
    store.WriteValues(FormKeys(formName, form));
}

// A window past a limit is brought fully back to that edge, not just to the limit. On a 1920 by
// 1080 desktop at origin 0, an 800 by 600 window may have its top down to 930 (1080 - 150); a top
// of 1000 becomes 480. Its left may run from -400 to 1520; -500 becomes 0 and 1600 becomes 1120.
Bounds ClampToDesktop(Bounds b, const Desktop& d) {
    if (b.top < d.y0)
        b.top = d.y0;
    if (b.top > d.height - b.height / 4)
        b.top = d.height - b.height;
    const int half = b.width / 2;
    if (b.left < d.x0 - half)
        b.left = d.x0;
    if (b.left > d.width - half)
        b.left = d.width - b.width;
    return b;
}

// Starts from the stored place, not from plan.bounds, so a shift made for the old size does not
// carry over. With a stored left of 1600 on a desktop 1920 wide, a width of 800 gives 1120, but a
// width of 400 stays at 1600.
Bounds BoundsAtSize(const RestorePlan& plan, int width, int height) {
    Bounds b = plan.stored;
    b.width = width;
    b.height = height;
    return plan.keptOn ? ClampToDesktop(b, *plan.keptOn) : b;
}

RestorePlan PlanRestore(TQYSettingsFile& store, std::string_view formName,
                        const FormSnapshot& present, const Desktop& desktop,
                        bool mayChangeVisibility) {
    auto readInt = [&](std::string_view suffix) {
        return store.ReadInteger(formKey(formName, suffix));
    };
    RestorePlan plan;
    // The font name is looked up only once the size is accepted; without a usable size the plan
    // holds no font at all.
    if (const int size = readInt("_FontSize"); size != MissingInteger && plausibleSize(size)) {
        FontSetting font{size, std::nullopt};
        const std::string name = store.ReadString(formKey(formName, "_FontName"));
        if (name != MissingText && !name.empty())
            font.name = name;
        plan.font = font;
    }

    // Each value falls back on its own to the window's present one, so a missing or implausible
    // key does not discard the others.
    Bounds b = present.bounds;
    if (const int v = readInt("_FLeft"); v != MissingInteger && plausiblePosition(v))
        b.left = v;
    if (const int v = readInt("_FTop"); v != MissingInteger && plausiblePosition(v))
        b.top = v;
    // The window's present border decides here, so a stored size is ignored if the window can no
    // longer be sized.
    if (storesSize(present.border)) {
        if (const int v = readInt("_FWidth"); v != MissingInteger && plausibleSize(v))
            b.width = v;
        if (const int v = readInt("_FHeight"); v != MissingInteger && plausibleSize(v))
            b.height = v;
    }
    plan.stored = b;
    if (store.ReadBool("checkdisp"))
        plan.keptOn = desktop;
    // Must follow the two assignments above, because BoundsAtSize reads plan.stored and
    // plan.keptOn.
    plan.bounds = BoundsAtSize(plan, b.width, b.height);

    switch (readInt("_FState")) {
    case 1:
        plan.state = FormState::Normal;
        break;
    case 2:
        plan.state = FormState::Minimised;
        break;
    case 3:
        plan.state = present.maximisable ? FormState::Maximised : FormState::Normal;
        break;
    default:
        break;
    }
    if (mayChangeVisibility) {
        // A value other than 0 or 1 leaves plan.visible unset.
        const int v = readInt("_FVisible");
        if (v == 0 || v == 1)
            plan.visible = v == 1;
    }
    return plan;
}

} // namespace qy::settings
