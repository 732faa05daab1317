// The rules of Preferences without its window: the typed font size, the stored key layouts, the
// machine list lines from the model, and storing the values in their order.
#include "display/options/preferences_values.h"

#include "model/QYNModelU.h"

#include <algorithm>

namespace options {

// Blanks around the number are dropped. "48" gives 48, "8" is raised to 12 and "500" cut to 200,
// while an empty text, "48.5" or a number too long for an int fails to parse and gives 36.
int FontSizeFromText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return std::clamp(ok ? n : kDefaultFontSize, kMinFontSize, kMaxFontSize);
}

int LayoutIndex(const TLayoutList& list, std::int32_t stored) {
    // Widened to 64 bits before subtracting, so an extreme stored value cannot overflow. With
    // MKCol (offset 4, count 3) a stored 5 gives item 1, and a stored 7 gives 3, which is outside
    // the list.
    const std::int64_t index = std::int64_t(stored) - list.Offset;
    return index >= 0 && index < list.Count ? int(index) : -1;
}

TMachineLine MachineLine(int m, const TMachineFacts& facts, bool shown) {
    TMachineLine line;
    const QString name = QString::fromLatin1(facts.IDName.c_str());
    if (m == -1) {
        line.Text = "Generator" + name;
    } else if (m == 0) {
        line.Text = "Reader" + name;
    } else {
        const QString letter = QChar(char16_t(64 + m));
        if (!facts.DataOK) {
            line.Text = letter + "    ( Not Available )";
            line.Enabled = false;
            // Leaves before the tick is set, so an unavailable machine is unticked even when shown
            // is true.
            return line;
        }
        line.Text = letter + "    " + (facts.NoComms ? QString("No Comms") : name);
    }
    line.Ticked = shown;
    return line;
}

int LastListedMachine(int maxMachine) {
    return std::clamp(maxMachine, -1, 35);
}

TMachineFacts ModelMachineFacts(int m) {
    TMachineFacts facts;
    const auto machine = static_cast<std::int8_t>(m);
    facts.DataOK = getQY_McnDataOK(machine);
    facts.NoComms = getQY_McnNoComms(machine);
    std::uint8_t name[256] = {};
    getQY_McnIDName(machine, name);
    // The first byte is the length and the text starts at the second. The zeroed buffer reads as
    // an empty name if nothing is filled in.
    facts.IDName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    return facts;
}

void WritePreferences(const TPreferencesEntry& entry, TPreferencesSink& sink) {
    for (const auto& box : entry.Boxes)
        sink.WriteBool(box.Key, box.On);
    // Reverses LayoutIndex: item 0 of SKCol is stored as 2.
    for (const auto& [list, index] :
         {std::pair{kMKCol, entry.MKCol}, std::pair{kMKRow, entry.MKRow},
          std::pair{kSKCol, entry.SKCol}, std::pair{kLKCol, entry.LKCol},
          std::pair{kLKRow, entry.LKRow}, std::pair{kLocateLock, entry.LocateLock}})
        if (index >= 0 && index < list.Count)
            sink.WriteInteger(list.Key, index + list.Offset);
    sink.WriteBool("MShowFrames", entry.MShowFrames);
    sink.SetMasterFontSize(FontSizeFromText(entry.FontSizeText));
    sink.WriteColour("tccolour", entry.LockedColour);
    sink.WriteBool("FShowFrames", entry.FShowFrames);
    sink.SetShowStandardAlways(entry.ShowStandardAlways);
    sink.SetShowOffset(entry.ShowOffset);
    sink.SetShowRecordIn(entry.ShowRecordIn);
    sink.SetShowRecordOut(entry.ShowRecordOut);
    // Entry 0 is machine -1 and entry 36 is machine 35, the last one LastListedMachine allows. A
    // shorter list leaves the remaining machines untouched.
    for (std::size_t i = 0; i < entry.Machines.size() && i <= 36; ++i)
        sink.SetShowMachine(int(i) - 1, entry.Machines[i]);
    // Both change calls stay last, after every value has gone to the sink.
    sink.MasterSettingsChange();
    sink.DetailsSettingsChange();
}

} // namespace options
