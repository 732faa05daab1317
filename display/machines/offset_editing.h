// Offsets and sync points of the System Details window, without its widgets: the drag
// arithmetic of an offset field, what an edit sends (an offset, or a sync point from which the
// offsets are worked out) and the offset files. Commands go to the server through the client
// library; values are read from and written to the shared model.
#pragma once
#include "display/machines/offset_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace machines {

// The offset column's mode.
enum OffsetMode : std::uint8_t { ModeOffset = 0, ModeSyncPoint = 1, ModeSyncError = 2 };

inline constexpr std::uint8_t kOffsetCommand = 36;

// One drag of an offset field: every 6 pixels upward add one unit of the digit pair pressed on,
// downward subtract; a step of 4 or 5 pixels is dropped.
struct TOffsetDrag {
    std::int32_t DigitGroup = 0; // 0 hours, 1 minutes, 2 seconds, 3 frames
    std::int32_t PressY = 0;
    std::int32_t DragAccumulator = 0;
    bool DragChanged = false;

    // The digit pair under x in a field width pixels wide.
    static std::int32_t DigitGroupAt(std::int32_t x, std::int32_t width);
    // One movement to y: the new value when a step was taken (the pointer then goes back to the
    // press point), else nothing.
    std::optional<std::int32_t> Move(std::int32_t y, std::int32_t value, std::uint8_t standard);
};

class TOffsetEditing {
public:
    // The row of the generator shows its sync point again after a master's sync point is set.
    std::function<void()> RefreshGeneratorColumn;
    // A file that cannot be written or is refused: one message that names it.
    std::function<void(const std::string&)> ShowMessage;
    // A file that was read with a part left unread: one message that says what.
    std::function<void(const std::string&)> ShowNotice;

    // Sends the value v of machine e as offset (mode 0) or sync point (mode 1); mode 2 nothing.
    void SendOffsetEdit(std::uint8_t mode, std::int8_t e, std::int32_t v);
    void RecalcSlaveOffsets();
    void RecalcSlaveOffset(std::int8_t s);

    // Writes every offset from -1 to MaxMachine; false (and a message) when it could not.
    bool SaveOffsets(const std::string& path);
    // Reads a file's whole records and sends the offsets that differ from the model's; true when
    // it was read. A trailing part of a record is ignored, with a message. A missing file does
    // nothing; a refused file changes and sends nothing.
    bool LoadOffsets(const std::string& path);
};

// The model's MaxMachine, brought into the rows the window has (-1..35).
std::int8_t RowMaxMachine();

} // namespace machines
