#pragma once
// Every key that a window reads through the accessors that fall back to the factory desktop
// (ReadInteger, ReadBool, ReadString, ReadBytes and those built on them). The shipped defaults
// file must hold a factory value for each; a window that reads a new key adds it here.
#include <array>
#include <string_view>

namespace qy::settings {

inline constexpr std::array FactoryDefaultKeys = {
    std::string_view{"checkdisp"}, // keep restored windows on the display (base form)
    std::string_view{"tccolour"},    // master timecode colour in locked play
    std::string_view{"MShowFrames"}, // master timecode shows frames while running
    std::string_view{"Armtype"},     // track arm type (0: logical tracks)
    std::string_view{"gpoutlatch"},  // general-purpose outputs stay set
    std::string_view{"gpouthigh"},   // general-purpose outputs rest low
    // Machine-control line, track-arm strip and key frames of the master display
    std::string_view{"MControl"},    // machine-control panel shown
    std::string_view{"NewTrackArm"}, // track-arm strip shown
    std::string_view{"MSelShow"},    // machine-select keys shown
    std::string_view{"MKShow"},      // macro keys shown
    std::string_view{"LKShow"},      // locate keys shown
    std::string_view{"SKShow"},      // system keys shown
    std::string_view{"MCLable"},     // "Machine Control" title shown
    std::string_view{"MKCol"},       // macro key columns
    std::string_view{"MKRow"},       // macro key rows
    std::string_view{"SKCol"},       // system key columns
    std::string_view{"LKCol"},       // locate key columns
    std::string_view{"LKRow"},       // locate key rows
    std::string_view{"96Track"},     // record machine request in the 96-track form
    std::string_view{"Locatelock"},  // locate rows entered on the keypad
    std::string_view{"gotolock"},    // keypad-entered locate points locked
    std::string_view{"MacroKey"},    // function numbers of the macro keys
    std::string_view{"Syskey"},      // function numbers of the system keys
    std::string_view{"LocateKey"},   // saved numbers of the locate frame
    std::string_view{"MacroKeyF1"},  // function numbers of the 9-pin window's macro keys
};

// Keys whose factory value is empty: the locate points "Locate1".."Locate24" (an empty point
// leaves its key blank).
inline constexpr int FactoryLocateKeys = 24;

} // namespace qy::settings
