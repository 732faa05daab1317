// The rules of the Preferences dialog that need no window: the timecode size typed by the
// operator, the key layout lists and their stored integers, the machine list lines, and the
// order in which OK stores and applies the values.
#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace options {

inline constexpr int kDefaultFontSize = 36;
inline constexpr int kMinFontSize = 12;
inline constexpr int kMaxFontSize = 200;
// The timecode size from its edit text: 36 when not a number, then held within 12..200.
int FontSizeFromText(const QString& text);

// A list whose item index is stored as index + Offset under Key.
struct TLayoutList {
    const char* Key;
    int Offset;
    int Count;
};
inline constexpr TLayoutList kSKCol{"SKCol", 2, 7};
inline constexpr TLayoutList kMKRow{"MKRow", 1, 3};
inline constexpr TLayoutList kMKCol{"MKCol", 4, 3};
inline constexpr TLayoutList kLKRow{"LKRow", 1, 3};
inline constexpr TLayoutList kLKCol{"LKCol", 4, 3};
inline constexpr TLayoutList kLocateLock{"locatelock", 0, 4};

// The item a stored value selects; -1 (nothing) when it is outside the list.
int LayoutIndex(const TLayoutList& list, std::int32_t stored);

// One line of the machine list: machine m is line m + 1.
struct TMachineLine {
    QString Text;
    bool Enabled = true;
    bool Ticked = false;
};
struct TMachineFacts {
    bool DataOK = false;
    bool NoComms = false;
    std::string IDName;
};
TMachineLine MachineLine(int m, const TMachineFacts& facts, bool shown);
// The last machine listed: MaxMachine held within -1..35.
int LastListedMachine(int maxMachine);
// The facts of machine m read from the model.
TMachineFacts ModelMachineFacts(int m);

// Everything OK stores and applies.
struct TPreferencesEntry {
    // Boxes in the order OK stores them.
    struct Box {
        const char* Key;
        bool On;
    };
    std::vector<Box> Boxes;
    // Item indices of SKCol, MKRow, MKCol, LKRow, LKCol and locatelock (-1: nothing chosen).
    int SKCol = -1, MKRow = -1, MKCol = -1, LKRow = -1, LKCol = -1, LocateLock = -1;
    bool MShowFrames = false;
    QString FontSizeText;
    std::uint32_t LockedColour = 0;
    bool FShowFrames = false;
    bool ShowStandardAlways = false, ShowOffset = false, ShowRecordIn = false,
         ShowRecordOut = false;
    // Ticks of the machine list, line i being machine i - 1.
    std::vector<bool> Machines;
};

// What OK reaches, in the order it is called.
class TPreferencesSink {
public:
    virtual ~TPreferencesSink() = default;
    virtual void WriteBool(const char* key, bool on) = 0;
    virtual void WriteInteger(const char* key, std::int32_t value) = 0;
    virtual void SetMasterFontSize(int size) = 0;
    virtual void WriteColour(const char* key, std::uint32_t colour) = 0;
    virtual void SetShowStandardAlways(bool on) = 0;
    virtual void SetShowOffset(bool on) = 0;
    virtual void SetShowRecordIn(bool on) = 0;
    virtual void SetShowRecordOut(bool on) = 0;
    virtual void SetShowMachine(int m, bool on) = 0;
    virtual void MasterSettingsChange() = 0;
    virtual void DetailsSettingsChange() = 0;
};

// OK: stores and applies the entry in its fixed order. A layout list with nothing chosen keeps
// its stored value.
void WritePreferences(const TPreferencesEntry& entry, TPreferencesSink& sink);

} // namespace options
