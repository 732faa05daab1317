// Every key that a window reads through the accessors that fall back to the factory desktop
// (ReadInteger, ReadBool, ReadString, ReadBytes and those built on them). The shipped defaults
// file must hold a factory value for each; a window that reads a new key adds it here.
#pragma once
#include <array>
#include <string_view>

namespace qy::settings {

inline constexpr std::array FactoryDefaultKeys = {
    std::string_view{"checkdisp"},   // keep restored windows on the display (base form)
    std::string_view{"tccolour"},    // master timecode colour in locked play
    std::string_view{"MShowFrames"}, // master timecode shows frames while running
    std::string_view{"Armtype"},     // track arm type (0: logical tracks)
    std::string_view{"gpoutlatch"},  // general-purpose outputs stay set
    std::string_view{"gpouthigh"},   // general-purpose outputs rest low
    // The 9-pin input window.
    std::string_view{"s9inopen"},   // the port is to be open
    std::string_view{"S9inport"},   // its port number
    std::string_view{"s9inid"},     // the machine it stands for (0 master, 20 selected, -1 QY)
    std::string_view{"MacroKeyF1"}, // its macro keys' function numbers (24 bytes)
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
    // Locate points of the locate keys (empty: no point)
    std::string_view{"Locate1"},
    std::string_view{"Locate2"},
    std::string_view{"Locate3"},
    std::string_view{"Locate4"},
    std::string_view{"Locate5"},
    std::string_view{"Locate6"},
    std::string_view{"Locate7"},
    std::string_view{"Locate8"},
    std::string_view{"Locate9"},
    std::string_view{"Locate10"},
    std::string_view{"Locate11"},
    std::string_view{"Locate12"},
    std::string_view{"Locate13"},
    std::string_view{"Locate14"},
    std::string_view{"Locate15"},
    std::string_view{"Locate16"},
    std::string_view{"Locate17"},
    std::string_view{"Locate18"},
    std::string_view{"Locate19"},
    std::string_view{"Locate20"},
    std::string_view{"Locate21"},
    std::string_view{"Locate22"},
    std::string_view{"Locate23"},
    std::string_view{"Locate24"},
    // System Details
    std::string_view{"FULL_ShowOffset"},         // offset column shown
    std::string_view{"FULL_ShowRecordIn"},       // record-in column shown
    std::string_view{"FULL_ShowRecordOut"},      // record-out column shown
    std::string_view{"FULL_ShowStandardAlways"}, // every row shows its standard letter
    std::string_view{"FULL_ShowFramesInPlay"},   // positions show frames while playing
    std::string_view{"Full_Offset"},             // offset column mode (0 offset, 1 sync point, 2 sync error)
    std::string_view{"Password"},                // the options password guards System Setup
    // Selectable functions, chooser and keyboard shortcuts
    std::string_view{"shortcuts"}, // key code of each function 0..99 (100 bytes)
    std::string_view{"macrolock"}, // assigned keys keep their function
    // System Details rows shown, machine by machine (the generator is -01)
    std::string_view{"FULL_ShowMCN-01"},
    std::string_view{"FULL_ShowMCN00"},
    std::string_view{"FULL_ShowMCN01"},
    std::string_view{"FULL_ShowMCN02"},
    std::string_view{"FULL_ShowMCN03"},
    std::string_view{"FULL_ShowMCN04"},
    std::string_view{"FULL_ShowMCN05"},
    std::string_view{"FULL_ShowMCN06"},
    std::string_view{"FULL_ShowMCN07"},
    std::string_view{"FULL_ShowMCN08"},
    std::string_view{"FULL_ShowMCN09"},
    std::string_view{"FULL_ShowMCN10"},
    std::string_view{"FULL_ShowMCN11"},
    std::string_view{"FULL_ShowMCN12"},
    std::string_view{"FULL_ShowMCN13"},
    std::string_view{"FULL_ShowMCN14"},
    std::string_view{"FULL_ShowMCN15"},
    std::string_view{"FULL_ShowMCN16"},
    std::string_view{"FULL_ShowMCN17"},
    std::string_view{"FULL_ShowMCN18"},
    std::string_view{"FULL_ShowMCN19"},
    std::string_view{"FULL_ShowMCN20"},
    std::string_view{"FULL_ShowMCN21"},
    std::string_view{"FULL_ShowMCN22"},
    std::string_view{"FULL_ShowMCN23"},
    std::string_view{"FULL_ShowMCN24"},
    std::string_view{"FULL_ShowMCN25"},
    std::string_view{"FULL_ShowMCN26"},
    std::string_view{"FULL_ShowMCN27"},
    std::string_view{"FULL_ShowMCN28"},
    std::string_view{"FULL_ShowMCN29"},
    std::string_view{"FULL_ShowMCN30"},
    std::string_view{"FULL_ShowMCN31"},
    std::string_view{"FULL_ShowMCN32"},
    std::string_view{"FULL_ShowMCN33"},
    std::string_view{"FULL_ShowMCN34"},
    std::string_view{"FULL_ShowMCN35"},
    // Master display layout and menus
    std::string_view{"Master_Size"},   // timecode font size: the whole layout follows it
    std::string_view{"horizontal"},    // parts side by side
    std::string_view{"MasterName"},    // master name shown
    std::string_view{"showhints"},     // status bar shown
    std::string_view{"FullMenu"},      // View and Track Map menus shown
    std::string_view{"smallfontsize"}, // font size of the system, macro and locate keys
    std::string_view{"FShowFrames"},   // System Details shows frames in play
    std::string_view{"filepath"},      // folder of track map files and the screen image
    // MIDI devices and the general-purpose output event window
    std::string_view{"midiin"},
    std::string_view{"in1enab"},
    std::string_view{"midiout"},
    std::string_view{"out1enab"},
    std::string_view{"midiout2"},
    std::string_view{"out2enab"},
    std::string_view{"midiout3"},
    std::string_view{"out3enab"},
    std::string_view{"gpoofst_1"},
    std::string_view{"gpodur_1"},
    std::string_view{"gpoevt_1"},
    std::string_view{"gpocomment_1"},
    std::string_view{"gpoofst_2"},
    std::string_view{"gpodur_2"},
    std::string_view{"gpoevt_2"},
    std::string_view{"gpocomment_2"},
    std::string_view{"gpoofst_3"},
    std::string_view{"gpodur_3"},
    std::string_view{"gpoevt_3"},
    std::string_view{"gpocomment_3"},
    std::string_view{"gpoofst_4"},
    std::string_view{"gpodur_4"},
    std::string_view{"gpoevt_4"},
    std::string_view{"gpocomment_4"},
    std::string_view{"gpoofst_5"},
    std::string_view{"gpodur_5"},
    std::string_view{"gpoevt_5"},
    std::string_view{"gpocomment_5"},
    std::string_view{"gpoofst_6"},
    std::string_view{"gpodur_6"},
    std::string_view{"gpoevt_6"},
    std::string_view{"gpocomment_6"},
    std::string_view{"gpoofst_7"},
    std::string_view{"gpodur_7"},
    std::string_view{"gpoevt_7"},
    std::string_view{"gpocomment_7"},
    std::string_view{"gpoofst_8"},
    std::string_view{"gpodur_8"},
    std::string_view{"gpoevt_8"},
    std::string_view{"gpocomment_8"},
    // Preferences
    std::string_view{"LinkRecord"}, // kept for the operator
    // Varispeed calculator: the user presets' names and ratios (ratio x 2^32; empty: not set)
    std::string_view{"vsuname1"},
    std::string_view{"vsuser1"},
    std::string_view{"vsuname2"},
    std::string_view{"vsuser2"},
    std::string_view{"vsuname3"},
    std::string_view{"vsuser3"},
    std::string_view{"vsuname4"},
    std::string_view{"vsuser4"},
    // Cue list window: View and Options menus
    std::string_view{"withgoto"},
    std::string_view{"selectwithgoto"},
    std::string_view{"prevnextstar"},
    std::string_view{"loopupdate"},
    std::string_view{"usepreroll"},
    std::string_view{"Preroll"},
    std::string_view{"sendfull"},
    std::string_view{"showcuetc"},
    std::string_view{"showcuefeet"},
    std::string_view{"showcueout"},
    std::string_view{"showstar"},
    std::string_view{"showflag"},
    std::string_view{"showcomment"},
    std::string_view{"cuefont"},
    // Track map of the master display's track-arm strip
    std::string_view{"trackmap"}, // the display's copy of the logical track map (192 bytes)
};

} // namespace qy::settings
