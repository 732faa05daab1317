// Offset editing of System Details: the drag steps by digit group, the offset or sync point sent to
// the server, the slave offsets worked out again, and the offset files saved and loaded.
#include "display/machines/offset_editing.h"

#include "model/QYNModelU.h"
#include "platform/atomic_file.h"
#include "qynserver/QYNServer.h"
#include "tcode/qyntcode.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace machines {

// Turns edits of machine offsets into server commands and model values, and moves offsets between
// the model and files. TOffsetDrag only calculates a new frame count; TOffsetEditing does the
// sending. A sync point goes into the shared model before any offset is worked out, because the
// recalculation reads the sync points of master and slave back from there. Loading decodes the
// whole file before it sets the first offset. The clamped machine limit bounds the slave loop, the
// records saved and the records accepted.
std::int8_t RowMaxMachine() {
    return std::clamp<std::int8_t>(getQY_MaxMachine(), -1, 35);
}

std::int32_t TOffsetDrag::DigitGroupAt(std::int32_t x, std::int32_t width) {
    if (width <= 0)
        return 0;
    // The field is split into four equal parts: with width 80, x = 45 gives 180 / 80 = 2, the
    // seconds. The clamp keeps a pointer outside the field in the first or last group.
    return std::clamp(x * 4 / width, 0, 3);
}

std::optional<std::int32_t> TOffsetDrag::Move(std::int32_t y, std::int32_t value,
                                              std::uint8_t standard) {
    if (y == PressY)
        return std::nullopt;
    // Movements under 4 pixels stay in the accumulator and add up over calls. With PressY 100 and
    // y 87 it holds 13, which gives 2 steps and loses the remainder when it is cleared below.
    // Division truncates toward zero, so up and down behave alike.
    DragAccumulator += PressY - y;
    if (DragAccumulator / 4 == 0)
        return std::nullopt;
    const std::int32_t steps = DragAccumulator / 6;
    const auto frames = static_cast<std::uint32_t>(value);
    std::uint32_t result = frames;
    switch (DigitGroup) {
    case 0:
        result = adjusthrs(frames, steps, standard);
        break;
    case 1:
        result = adjustmins(frames, steps, standard);
        break;
    case 2:
        result = adjustsecs(frames, steps, standard);
        break;
    default:
        result = steps > 0
                     ? addfrms(frames, steps, standard)
                     : static_cast<std::uint32_t>(subfrms(frames, std::uint32_t(-steps), standard));
        break;
    }
    // A movement of 4 or 5 pixels still returns a value but takes no step, so it does not mark the
    // drag as changed.
    if (steps != 0)
        DragChanged = true;
    DragAccumulator = 0;
    return static_cast<std::int32_t>(result);
}

void TOffsetEditing::SendOffsetEdit(std::uint8_t mode, std::int8_t e, std::int32_t v) {
    if (mode == ModeOffset) {
        QYServer_McnCommandWithTCFrms(e, kOffsetCommand, v);
        return;
    }
    if (mode != ModeSyncPoint)
        return;
    setQY_McnSyncPoint(e, static_cast<std::uint32_t>(v));
    const std::int8_t master = getQY_Master();
    const std::uint8_t ms = getQY_McnStandard(master);
    if (e == master) {
        QYServer_McnCommandWithTCFrms(master, kOffsetCommand, 0);
        // The master's offset is zeroed before it is read back below, so the generator's sync
        // point (machine -1) comes out equal to the master's.
        setQY_McnOffset(master, 0);
        const std::int32_t sp = subfrms(getQY_McnSyncPoint(master),
                                        static_cast<std::uint32_t>(getQY_McnOffset(master)), ms);
        setQY_McnSyncPoint(-1, static_cast<std::uint32_t>(sp));
        if (RefreshGeneratorColumn)
            RefreshGeneratorColumn();
        RecalcSlaveOffsets();
    } else if (e == -1) {
        // With the master's sync point at 1000 and the generator's at 400, the master's offset
        // becomes 600. It must be in the model before the slaves are recalculated, since they
        // start from it.
        const std::int32_t o = subfrms(getQY_McnSyncPoint(master), getQY_McnSyncPoint(-1), ms);
        QYServer_McnCommandWithTCFrms(master, kOffsetCommand, o);
        setQY_McnOffset(master, o);
        RecalcSlaveOffsets();
    } else {
        setQY_McnSyncPoint(e, static_cast<std::uint32_t>(v));
        RecalcSlaveOffset(e);
    }
}

void TOffsetEditing::RecalcSlaveOffset(std::int8_t s) {
    const std::int8_t master = getQY_Master();
    // Slave offset = master offset - master sync point + slave sync point: 0 - 1000 + 1500 gives
    // 500. The subtraction runs in the master's standard, the addition in the slave's. The result
    // is only sent; the model's offset is not set here.
    const std::int32_t base = subfrms(static_cast<std::uint32_t>(getQY_McnOffset(master)),
                                      getQY_McnSyncPoint(master), getQY_McnStandard(master));
    const auto offset = static_cast<std::int32_t>(
        addfrms(static_cast<std::uint32_t>(base), static_cast<std::int32_t>(getQY_McnSyncPoint(s)),
                getQY_McnStandard(s)));
    QYServer_McnCommandWithTCFrms(s, kOffsetCommand, offset);
}

void TOffsetEditing::RecalcSlaveOffsets() {
    const std::int8_t master = getQY_Master();
    const std::int8_t last = RowMaxMachine();
    // Starts at 1, so machines -1 and 0 get no slave offset; a limit below 1 sends nothing.
    for (std::int8_t s = 1; s <= last; ++s)
        if (getQY_McnDataOK(s) && !getQY_McnNoComms(s) && s != master)
            RecalcSlaveOffset(s);
}

bool TOffsetEditing::SaveOffsets(const std::string& path) {
    const std::optional<std::string> target = OffsetSavePath(path);
    if (!target) {
        if (ShowMessage)
            ShowMessage("The offsets file name is too long: " + path.substr(0, 40) + "...");
        return false;
    }
    std::vector<OffsetRecord> records;
    // Starts at the generator, so a limit of 2 writes four records, 32 bytes.
    for (std::int8_t m = -1; m <= RowMaxMachine(); ++m)
        records.push_back({m, getQY_McnOffset(m)});
    const std::vector<std::byte> bytes = EncodeOffsetFile(records);
    const qy::platform::ReplaceResult r = qy::platform::replaceFile(*target, bytes);
    if (!r) {
        if (ShowMessage)
            ShowMessage("The offsets could not be saved to " + *target + ": " + r.reason());
        return false;
    }
    return true;
}

bool TOffsetEditing::LoadOffsets(const std::string& path) {
    if (path.empty() || path.size() > kMaxOffsetPath) {
        if (ShowMessage)
            ShowMessage("The offsets file name is too long.");
        return false;
    }
    std::error_code ec;
    // With the error code overload a failed lookup does not throw; it counts as a missing file and
    // returns false without a message.
    if (!std::filesystem::exists(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that exists but cannot be opened ends here. An empty one passes, decodes to no
    // records and counts as loaded.
    if (!in.good() && !in.eof()) {
        if (ShowMessage)
            ShowMessage("The offsets file " + path + " could not be read.");
        return false;
    }
    const OffsetFileResult file = DecodeOffsetFile(
        std::as_bytes(std::span(raw)), [](std::int8_t m) { return getQY_McnStandard(m); });
    if (!file.error.empty()) {
        if (ShowMessage)
            ShowMessage("The offsets file " + path + " was not loaded: " + file.error + ".");
        return false;
    }
    const std::int8_t last = RowMaxMachine();
    for (const OffsetRecord& r : file.records) {
        // The range is tested first, so the model is never asked about a machine outside the rows.
        if (r.machine < -1 || r.machine > last || getQY_McnOffset(r.machine) == r.offset)
            continue;
        setQY_McnOffset(r.machine, r.offset);
        QYServer_McnCommandWithTCFrms(r.machine, kOffsetCommand, r.offset);
    }
    if (file.trailingBytes > 0 && ShowNotice) {
        const std::string n = std::to_string(file.trailingBytes);
        ShowNotice(file.trailingBytes == 1
                       ? "The last byte of the offsets file " + path +
                             " is not a whole 8-byte record and was ignored."
                       : "The last " + n + " bytes of the offsets file " + path +
                             " are not a whole 8-byte record and were ignored.");
    }
    return true;
}

} // namespace machines
