// The unit reply parser: every valid frame of group 1 with CMD2 0xA0 is decoded by its reply
// type (byte 2) into the model. A reply that names a machine outside -1..35, whose data is
// shorter than its type needs, or whose block would pass the end of its field changes nothing.
#pragma once

#include "model/link_frame.h"
#include "server/unit_reply_model.h"

#include <cstdint>
#include <functional>
#include <span>

namespace qy::server {

// Sizes of the model fields that block replies write.
inline constexpr std::size_t kTrackBytes = 15;
inline constexpr std::size_t kIFaceDataSize = 128;
inline constexpr std::size_t kUnitDataSize = 128;
inline constexpr std::size_t kLogicalSize = 12;
inline constexpr std::size_t kTrackMapSize = 192;
inline constexpr std::size_t kCurrentLoopSize = 13;

// -1 <= m <= 35, the byte read as signed.
bool IsValidMachine(std::int8_t m);

struct UnitReplyHooks {
    std::function<void()> broadcastMachineEvent;                             // 0xF6
    std::function<void(std::uint8_t)> broadcastCode;                         // 0xF7, 0xF8, 0xF9
    std::function<void(std::span<const std::uint8_t, 7>)> broadcastKeyEvent; // 0xF4
    std::function<void()> showRequestProgress; // after unit, interface and track map blocks
    std::function<bool()> eightyTrack;         // the "80 track" option
};

class UnitReplyParser {
public:
    UnitReplyParser(UnitReplyModel& model, UnitReplyHooks hooks);
    void ParseUnitReply(const LinkFrame& frame);

private:
    UnitReplyModel& model_;
    UnitReplyHooks hooks_;
};

} // namespace qy::server
