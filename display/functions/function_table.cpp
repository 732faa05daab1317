// The table of the 91 selectable functions (number, caption, description, lit colour) and the
// lookup of a number's row.
#include "display/functions/function_table.h"

namespace {

using qy::RGBColour;
// Holds the fixed data behind each function key and turns a function number into its place in that
// data. The rows stand in list order, not number order, so FunctionRow builds a reverse index on
// its first call and answers from it afterwards. FunctionDescription goes through FunctionRow, so
// both treat the same numbers as having no row. Nothing here changes after that first call.
constexpr qy::TColor silver = RGBColour(192, 192, 192);
constexpr qy::TColor blue = RGBColour(0, 0, 255);
constexpr qy::TColor red = RGBColour(255, 0, 0);
// Full green, for Record Off and the machine, reader and generator selects; the darker green below
// marks Rehearse, Review and Enable Out.
constexpr qy::TColor lime = RGBColour(0, 255, 0);
constexpr qy::TColor grey = RGBColour(128, 128, 128);
constexpr qy::TColor teal = RGBColour(0, 128, 128);
constexpr qy::TColor green = RGBColour(0, 128, 0);
// Used only by the four rows that write to or read from a unit, 65 to 68.
constexpr qy::TColor black = RGBColour(0, 0, 0);

} // namespace

// Rows may be moved to change the list order, but an Id must keep its meaning: key frames save the
// number, not the row, so a renumbered function would change what saved keys do. The Ids must be
// exactly 0 to 90, each once, because FunctionRow uses them as array indexes.
const std::array<FunctionEntry, kFunctionCount> FunctionTable{{
    {0, "", "None", silver},
    {1, "[]", "Stop", blue},
    {2, "[][]", "Pause", blue},
    {3, ">", "Play", blue},
    {4, "<", "Reverse Play", blue},
    {5, ">>", "Fast Fwd", blue},
    {6, "<<", "Fast Rvs", blue},
    {7, "Locate", "Locate to Entry", blue},
    {87, "Goto In", "Locate to In point", blue},
    {71, "Local E", "Local port E/A", grey},
    {72, "Rem E", "Remote port E/A", grey},
    {56, "Chase", "Chase On/Off Selected Machine", blue},
    {58, "Master", "Make Master", blue},
    {24, "Offset", "Set Offset", blue},
    {86, "Auto Of", "Auto Set Offset", blue},
    {88, "ClrOfst", "Clr Chase and Offset", blue},
    {84, "AllStop", "Stop All Chase", blue},
    {57, "Enable", "Record Enable", red},
    {20, "On", "Record On", red},
    {21, "Off", "Record Off", lime},
    {28, "SetGen", "Set Generator", teal},
    {70, "Varispd", "Set Varispeed", teal},
    {10, "A", "Mcn A Select", lime},
    {11, "B", "Mcn B Select", lime},
    {12, "C", "Mcn C Select", lime},
    {13, "D", "Mcn D Select", lime},
    {14, "E", "Mcn E Select", lime},
    {25, "F", "Mcn F Select", lime},
    {26, "Rdr", "Reader Select", lime},
    {27, "Gen", "Generator Select", lime},
    {69, "CueList", "Show/Hide Cue List", teal},
    {15, "Mark", "Mark/Grab Cue", grey},
    {16, "Goto-Q", "Locate Current Cue", blue},
    {17, "Prev", "Previous Cue", teal},
    {18, "Next", "Next Cue", teal},
    {8, "In", "Mark In", red},
    {22, "SetIn", "Preset In", red},
    {9, "Out", "Mark Out", red},
    {23, "SetOut", "Preset Out", red},
    {77, "DecIn", "Decrement In point", teal},
    {78, "IncIn", "Increment In Point", teal},
    {79, "Ins Cue", "Insert New Cue", teal},
    {80, "Del Cue", "Delete Current", teal},
    {19, "Clip", "Position to Clipboard", grey},
    {90, "4X", "Limit shuttle to 4x", blue},
    {29, "6X", "Limit shuttle to 6x", blue},
    {30, "8X", "Limit shuttle to 8x", blue},
    {59, "10X", "Limit shuttle to 10x", blue},
    {31, "Full", "Shuttle at Maximum", blue},
    {32, "Auto", "Auto Record", red},
    {33, "Man", "Manual Record", red},
    {34, "RHS", "Rehearse", green},
    {35, "RVW", "Review", green},
    {36, "Loop", "Simple Loop", blue},
    {81, "Enb Out", "Enable Out", green},
    {37, "I.Play", "Instant Replay", blue},
    {38, "Again", "Again + Play", blue},
    {85, "RolBack", "Roll Back", blue},
    {39, "Details", "Show/Hide Details", teal},
    {40, "Arming", "Show/Hide TrackArm", teal},
    {41, "Control", "Show/Hide Machine Control", teal},
    {42, "Macro", "Show/Hide Macro Panel", teal},
    {47, "Mcn Sel", "Show/Hide Machine Select", teal},
    {46, "Locate", "Show/Hide Locate", teal},
    {43, "Setup", "Show System Setup", teal},
    {44, "Desktop", "Show Desktop Setup", teal},
    {45, "Popup", "Show/Hide Popup", teal},
    {73, "Velora", "Show/Hide Streamer Control", teal},
    {83, "S9 I/P", "Show/Hide S9 Input Control", teal},
    {48, "MinMax", "Minimize Display", teal},
    {49, "Pre-rol", "Set Pre-Roll", teal},
    {76, "I-Reply", "Set Instant Replay", teal},
    {50, "Delay", "Set Loop Delay", teal},
    {51, "Post", "Set Post-Roll", teal},
    {52, "Begin", "Set Tape Begin", teal},
    {53, "End", "Set Tape End", teal},
    {54, "Eject", "Eject Selected Tape", teal},
    {55, "Ejt All", "Eject All Tapes", teal},
    {60, "ShowMcn", "Show/Hide Machine Details", teal},
    {61, "SysArm", "System Track Arm", teal},
    {62, "MFollow", "Follow Machine Track Arm", teal},
    {63, "RFollow", "Follow Enabled Track Arm", teal},
    {64, "Bank", "Record keys bank", red},
    {65, "TMap Wr", "Write Sys TMap to unit", black},
    {66, "TMap Rd", "Read Sys TMap from unit", black},
    {67, "Unit Rd", "Read Unit Setup from unit", black},
    {68, "IFaceRd", "Read Interface Setup from unit", black},
    {82, "RK-7", "RK-7 Port Menu Shortcut 1", teal},
    {89, "Gen Std", "Gen Std Menu Shortcut 2", teal},
    {74, "D. Frms", "HV-2/SW-8 Frames in Play", teal},
    {75, "D.TC/Ft", "HV-2/SW-8 Feet/Timecode", teal},
}};

// Gives an index into FunctionTable, not a number: 87 (Goto In) is row 8, while 8 (Mark In) is row
// 35.
std::optional<int> FunctionRow(int id) {
    // Built once by the lambda and kept for later calls, so a lookup costs one array access
    // instead of a search.
    static const auto rows = [] {
        std::array<int, kFunctionCount> r{};
        // Writes each row's position into the slot of its Id. A repeated Id would keep the later
        // row, a missing one would leave 0 and look like None, and an Id of 91 or more would write
        // past the array.
        for (int i = 0; i < kFunctionCount; ++i)
            r[FunctionTable[std::size_t(i)].Id] = i;
        return r;
    }();
    // Ids and rows share the bound 91, so this one test also turns away saved desktop numbers such
    // as 161.
    if (id < 0 || id >= kFunctionCount)
        return std::nullopt;
    return rows[std::size_t(id)];
}

// The result is never null and points to a string literal, so callers may keep it and must not
// free it. Number 0 has a row and gives "None", unlike 91, which gives empty text.
const char* FunctionDescription(int id) {
    const auto row = FunctionRow(id);
    return row ? FunctionTable[std::size_t(*row)].Description : "";
}
