// Building and checking link frames.
#include "model/link_frame.h"

#include <algorithm>
#include <numeric>

namespace qy {

// The shift is cut to a byte, so only the low four bits of group survive, and the data count
// starts at 0: a length of 3.
LinkFrame::LinkFrame(std::uint8_t group, std::uint8_t cmd2) {
    record_[0] = static_cast<std::uint8_t>(group << 4);
    record_[1] = cmd2;
}

LinkFrame LinkFrame::fromBytes(std::span<const std::uint8_t> bytes) {
    LinkFrame frame;
    const auto n = std::min(bytes.size(), RecordSize);
    std::copy_n(bytes.begin(), n, frame.record_.begin());
    return frame;
}

std::uint8_t LinkFrame::checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(
        bytes.begin(), bytes.end(), 0u, [](unsigned s, std::uint8_t b) { return s + b; }));
}

bool LinkFrame::append(std::uint8_t byte) {
    const auto n = dataCount();
    if (n >= MaxData)
        return false;
    record_[n + 2] = byte;
    // n is at most 14 here, so n + 1 fits the low nibble and cannot spill into the group.
    record_[0] = static_cast<std::uint8_t>((record_[0] & 0xF0u) | (n + 1));
    return true;
}

// Call after the last append, which writes its byte over the old checksum slot: 21 10 05 seals
// with 36 at byte 3.
void LinkFrame::seal() {
    const auto n = length() - 1;
    record_[n] = checksum({record_.data(), n});
}

bool LinkFrame::checksumOk() const {
    const auto n = length() - 1;
    return record_[n] == checksum({record_.data(), n});
}

} // namespace qy
