// What the record tracks popup of one machine does, without a window: record enable, make
// master and chase, the offset shown and sent (reset, automatic, one frame either way, typed),
// and the machine's record-tracks layout and analogue-tracks setting sent on OK. Nothing is sent
// that the operator did not change: the offset goes out only when it differs from the model's,
// and a typed offset only when its text differs from the text shown.
#pragma once
#include <cstdint>
#include <string>

class TRecordTracks {
public:
    // The layouts of the "Record Tracks" group ("Off" .. "96 Track") and the "Analogue" group.
    static constexpr int kLayouts = 9;
    static constexpr int kAnalogueModes = 4;

    std::int8_t Machine = 1;
    std::int32_t OffsetFrames = 0;
    std::uint8_t McnStandard = 0;
    // The offset as the popup shows it.
    std::string OffsetText = "00:00:00:00";

    // The machine's state read on show (sends nothing).
    void Read(std::int8_t machine);
    // The group indices of the model's values; -1 for a value no item shows.
    int RecordTracksIndex() const;
    int AnalogueIndex() const;
    bool RecordEnabled() const;
    bool IsMaster() const;
    bool Chasing() const;
    bool OffsetLit() const;

    // Shows an offset and sends it when it differs from the model's.
    void Setoffsetfrm(std::int32_t frames);
    enum class TextResult { Unchanged, Applied, Invalid };
    // The offset edit's text (blanks as '_' or ' '): applied when the operator changed it and it
    // is a valid timecode of the machine's standard.
    TextResult ApplyText(const std::string& text);

    // "Enable": the new record enable.
    bool ToggleEnable();
    // "Master": false when the machine already is the master.
    bool MakeMaster();
    // "Chase": the new chase state.
    bool ToggleChase();
    void ResetOffset();
    void AutoOffset();
    void DecOffset();
    void IncOffset();
    // OK: each group whose index differs from the model's goes into the machine's interface
    // data, then to the unit. An index of -1 (nothing chosen) sends nothing.
    void Ok(int recordTracks, int analogue);
};
