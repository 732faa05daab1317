// Building and checking link frames, and the receive ring that extracts whole frames from the bytes
// of a serial link.
#include "model/link_frame.h"

#include <algorithm>
#include <numeric>

namespace qy {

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
    record_[0] = static_cast<std::uint8_t>((record_[0] & 0xF0u) | (n + 1));
    return true;
}

void LinkFrame::seal() {
    const auto n = length() - 1;
    record_[n] = checksum({record_.data(), n});
}

bool LinkFrame::checksumOk() const {
    const auto n = length() - 1;
    return record_[n] == checksum({record_.data(), n});
}

bool LinkFrameRing::store(std::span<const std::uint8_t> bytes) {
    if (pending() + bytes.size() > Capacity)
        return false;
    for (auto b : bytes) {
        ring_[head_] = b;
        head_ = (head_ + 1) & Mask;
    }
    return true;
}

bool LinkFrameRing::extract(LinkFrame& out) {
    while (pending() > 0) {
        const auto length = LinkFrame::lengthFor(at(0));
        if (pending() < length)
            return false;
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < length; ++i)
            sum = static_cast<std::uint8_t>(sum + at(i));
        const bool zeroRun = refuseZeroRuns_ && at(0) == 0 && at(1) == 0 && at(2) == 0;
        if (sum == at(length - 1) && !zeroRun) {
            out = LinkFrame{};
            for (std::size_t i = 0; i < length; ++i)
                out[i] = at(i);
            tail_ = (tail_ + length) & Mask;
            return true;
        }
        tail_ = (tail_ + 1) & Mask; // not a frame start: drop one byte and try the next
    }
    return false;
}

} // namespace qy
