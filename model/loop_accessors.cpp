// Loop (cue) records as the unit sends them, the current loop and the streamer data.
#include "model/QYNModelU.h"
#include "model/block_copy.h"
#include "model/change_events.h"
#include "model/model_access.h"

#include <span>

using namespace qy::model;

namespace {

constexpr int StreamerMachine = 24;
constexpr std::uint8_t StreamerArmingBytes = 8;

std::span<std::uint8_t> currentLoopBytes() {
    return {reinterpret_cast<std::uint8_t*>(&block().Current), sizeof(CurrentLoop)};
}

// The high byte comes first: 01 02 03 gives 65536 + 512 + 3 = 66051.
uint32_t frames24(const std::array<std::uint8_t, 3>& bytes) {
    return load(bytes[0]) * 65536u + load(bytes[1]) * 256u + load(bytes[2]);
}

} // namespace

extern "C" {

// srcStart is an offset in the caller's buffer; the record is always written from its first byte.
void setQY_ADRLoop(const uint8_t* const* buffer, uint8_t srcStart, uint8_t n, uint8_t count) {
    if (copyIntoField(block().Loops[n], buffer, srcStart, 0, count))
        raise(SysLoopFlag);
    // The mark only rises here, and does so even when the copied bytes matched the old ones.
    // get_loopdata relies on it to know where the list ends.
    if (n > load(sys().LoopHighWater))
        store(sys().LoopHighWater, std::uint16_t{n});
}

void getQY_ADRLoop(uint8_t* const* buffer, uint8_t srcStart, uint8_t n, uint8_t count) {
    copyOutOfField(block().Loops[n], buffer, srcStart, 0, count);
}

// Steps through the loops: the caller puts a loop number in b[0] and gets the record from b[2] on,
// with the next number in b[1]. A 0 in b[1] ends the walk; loop 255 also yields 0, since 255 + 1
// wraps in a byte. The buffer must hold LoopRecordSize + 2 bytes.
void get_loopdata(uint8_t* const* buffer) {
    if (!buffer || !*buffer)
        return;
    uint8_t* b = *buffer;
    const std::uint8_t n = b[0];
    if (n > load(sys().LoopHighWater)) {
        b[1] = 0;
        return;
    }
    // copyOutOfField wants the address of a pointer, so the shifted start needs a variable of its
    // own.
    uint8_t* const records = b + 2;
    copyOutOfField(block().Loops[n], &records, 0, 0, LoopRecordSize);
    b[1] = static_cast<std::uint8_t>(n + 1);
}

void setQY_currLoop(const uint8_t* const* buffer) {
    // The count parameter is one byte, so CurrentLoop must not grow past 255 bytes.
    if (copyIntoField(currentLoopBytes(), buffer, 0, 0, sizeof(CurrentLoop)))
        raise(SysLoopFlag);
}

void getQY_currLoop(uint8_t* const* buffer) {
    copyOutOfField(currentLoopBytes(), buffer, 0, 0, sizeof(CurrentLoop));
}

void setQY_LoopNumb(const uint8_t* const* buffer) {
    auto& number = block().Current.LoopNumber;
    if (copyIntoField(number, buffer, 0, 0, number.size()))
        raise(SysLoopFlag);
}

void getQY_LoopNumb(uint8_t* const* buffer) {
    const auto& number = block().Current.LoopNumber;
    copyOutOfField(number, buffer, 0, 0, number.size());
}

void getqy_loopin(uint32_t* frames) {
    if (frames)
        *frames = frames24(block().Current.LoopIn);
}

void getqy_loopout(uint32_t* frames) {
    if (frames)
        *frames = frames24(block().Current.LoopOut);
}

uint8_t getqy_loopcmd(void) {
    return load(block().Current.LoopCommand);
}

void get_streamerdata(uint8_t* const* buffer) {
    if (!buffer || !*buffer)
        return;
    const McnRecord& streamer = *machine(StreamerMachine);
    // The caller's buffer needs nine bytes: arming in 0 to 7, the standard in 8.
    copyOutOfField(streamer.TrackArming, buffer, 0, 0, StreamerArmingBytes);
    (*buffer)[StreamerArmingBytes] = load(streamer.Standard);
}

} // extern "C"
