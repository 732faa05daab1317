// Stored colour values to Qt colours and back; system colour numbers resolve through the
// application palette.
#include "frame/colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>
#include <utility>

namespace qy {
namespace {

// The system colours that stored values name, by their number, mapped to palette roles.
std::optional<QPalette::ColorRole> systemRole(unsigned index) {
    static constexpr std::array<std::pair<unsigned, QPalette::ColorRole>, 12> table{{
        {1, QPalette::Window},           // background
        {4, QPalette::Window},           // menu
        {5, QPalette::Base},             // window
        {7, QPalette::Text},             // menu text
        {8, QPalette::Text},             // window text
        {9, QPalette::WindowText},       // caption text
        {13, QPalette::Highlight},       // highlight
        {14, QPalette::HighlightedText}, // highlight text
        {15, QPalette::Button},          // button face
        {16, QPalette::Dark},            // button shadow
        {18, QPalette::ButtonText},      // button text
        {20, QPalette::Light},           // button highlight
    }};
    for (const auto& [number, role] : table) {
        if (number == index) {
            return role;
        }
    }
    return std::nullopt;
}

} // namespace

QColor QYColour(TColor value) {
    const unsigned top = value >> 24;
    if (top == 0x80) {
        const auto role = systemRole(value & 0xFF);
        if (role && qGuiApp) {
            return QGuiApplication::palette().color(*role);
        }
        return QColor(0, 0, 0);
    }
    if (top != 0) {
        return QColor(0, 0, 0);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor QYColourValue(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return RGBColour(std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()));
}

} // namespace qy
