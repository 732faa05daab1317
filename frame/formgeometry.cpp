/*
 * Stores a window's place, state, font and visibility as settings keys, and later turns those keys
 * into a restore plan. Saving writes the keys one by one from a snapshot. Restoring starts from
 * the window's present snapshot, replaces what the store can supply, and limits the result to the
 * desktop when "checkdisp" is set. The plan is only returned, so applying it is up to the caller.
 * Both directions share one key builder and the same border test, which must stay in step.
 */
#include "frame/formgeometry.h"

namespace qy::settings {
namespace {

// A stored size or font size outside this range is not applied.
constexpr bool plausibleSize(int v) {
    return v > 0 && v <= 32767;
}

} // namespace

std::string formKey(std::string_view formName, std::string_view suffix) {
    return std::string(FormKeyMarker) + std::string(formName) + std::string(suffix);
}

void SaveFormKeys(TQYSettingsFile& store, std::string_view formName, const FormSnapshot& form) {
    auto key = [&](std::string_view suffix) { return formKey(formName, suffix); };
    // Position is written only in the normal state, so saving a minimised or maximised window does
    // not write its current bounds over the stored ones.
    switch (form.state) {
    case FormState::Normal:
        store.WriteInteger(key("_FLeft"), form.bounds.left);
        store.WriteInteger(key("_FTop"), form.bounds.top);
        store.WriteInteger(key("_FState"), 1);
        if (storesSize(form.border)) {
            store.WriteInteger(key("_FWidth"), form.bounds.width);
            store.WriteInteger(key("_FHeight"), form.bounds.height);
        }
        break;
    case FormState::Minimised:
        store.WriteInteger(key("_FState"), 2);
        break;
    case FormState::Maximised:
        store.WriteInteger(key("_FState"), 3);
        break;
    }
    store.WriteInteger(key("_FontSize"), form.fontSize);
    store.WriteString(key("_FontName"), form.fontName);
    store.WriteInteger(key("_FVisible"), form.visible ? 1 : 0);
    store.WriteInteger(key("_FAutoHideTitleBar"), form.autoHideTitleBar ? 1 : 0);
}

// The limits depend on the window's own size, and crossing one moves the window fully back to that
// edge. On a 1280 by 1024 desktop at origin 0, a 600 by 400 window with its top at 950 is past 924
// (1024 - 100) and goes to 624; a left of 1000 is past 980 and goes to 680.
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

RestorePlan PlanRestore(TQYSettingsFile& store, std::string_view formName,
                        const FormSnapshot& present, const Desktop& desktop,
                        bool mayChangeVisibility) {
    auto readInt = [&](std::string_view suffix) {
        return store.ReadInteger(formKey(formName, suffix));
    };
    RestorePlan plan;
    // A size of 0 or 40000 fails the range test; the plan then has no font and the stored name is
    // not read.
    if (const int size = readInt("_FontSize"); size != MissingInteger && plausibleSize(size)) {
        FontSetting font{size, std::nullopt};
        const std::string name = store.ReadString(formKey(formName, "_FontName"));
        if (name != MissingText && !name.empty())
            font.name = name;
        plan.font = font;
    }

    // Keys that are missing leave the present value in place, one by one.
    Bounds b = present.bounds;
    if (const int v = readInt("_FLeft"); v != MissingInteger)
        b.left = v;
    if (const int v = readInt("_FTop"); v != MissingInteger)
        b.top = v;
    if (storesSize(present.border)) {
        if (const int v = readInt("_FWidth"); v != MissingInteger && plausibleSize(v))
            b.width = v;
        if (const int v = readInt("_FHeight"); v != MissingInteger && plausibleSize(v))
            b.height = v;
    }
    // Done after the width and height are settled, since the clamp works from both.
    if (store.ReadBool("checkdisp"))
        b = ClampToDesktop(b, desktop);
    plan.bounds = b;

    // Any number other than 1 to 3 leaves plan.state unset.
    switch (readInt("_FState")) {
    case 1:
        plan.state = FormState::Normal;
        break;
    case 2:
        plan.state = FormState::Minimised;
        break;
    case 3:
        plan.state = FormState::Maximised;
        break;
    default:
        break;
    }
    if (mayChangeVisibility) {
        // Only an exact 0 or 1 sets the visibility; any other value leaves it unset.
        const int v = readInt("_FVisible");
        if (v == 0 || v == 1)
            plan.visible = v == 1;
    }
    return plan;
}

} // namespace qy::settings
