// The framing on the control unit's serial link and on the 9-pin port:
//   CMD1 (group in the high nibble, data count N in the low nibble), CMD2, N data bytes, and a
//   checksum that is the low byte of the sum of all bytes before it. At most 18 bytes.
// Inside the programs a frame is held in a fixed 20-byte record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qy {

class LinkFrame {
public:
    static constexpr std::size_t RecordSize = 20;
    static constexpr std::size_t MaxData = 15;
    static constexpr std::size_t MaxLength = MaxData + 3;

    LinkFrame() = default;
    // A frame with no data bytes: CMD1 = group << 4, CMD2.
    LinkFrame(std::uint8_t group, std::uint8_t cmd2);
    // A frame from raw bytes (CMD1 first); bytes past the record are cut. The checksum slot is
    // taken as given; seal() recomputes it.
    static LinkFrame fromBytes(std::span<const std::uint8_t> bytes);

    // The whole length of a frame that starts with this CMD1: N + 3.
    static constexpr std::size_t lengthFor(std::uint8_t cmd1) { return (cmd1 & 0x0Fu) + 3u; }
    // Low byte of the sum of the bytes.
    static std::uint8_t checksum(std::span<const std::uint8_t> bytes);

    std::uint8_t cmd1() const { return record_[0]; }
    std::uint8_t cmd2() const { return record_[1]; }
    std::uint8_t group() const { return record_[0] >> 4; }
    std::size_t dataCount() const { return record_[0] & 0x0Fu; }
    std::size_t length() const { return lengthFor(record_[0]); }

    // Appends a data byte (stored at N + 2, N incremented). Refused past 15 data bytes.
    bool append(std::uint8_t byte);
    // Writes the checksum into byte N + 2.
    void seal();
    // True when byte N + 2 holds the checksum of the bytes before it.
    bool checksumOk() const;

    // The N + 3 bytes that go on the wire (checksum last; call seal() first).
    std::span<const std::uint8_t> wire() const { return {record_.data(), length()}; }

    std::uint8_t operator[](std::size_t i) const { return record_[i]; }
    std::uint8_t& operator[](std::size_t i) { return record_[i]; }
    const std::array<std::uint8_t, RecordSize>& record() const { return record_; }
    std::array<std::uint8_t, RecordSize>& record() { return record_; }

    bool operator==(const LinkFrame&) const = default;

private:
    std::array<std::uint8_t, RecordSize> record_{};
};
static_assert(sizeof(LinkFrame) == LinkFrame::RecordSize);

// A receive ring with frame extraction. Bytes are stored as they arrive; extract() finds the next
// frame whose checksum matches, dropping one byte at a time when the byte at the start does not
// begin a valid frame, so a damaged or misaligned stream resynchronises. Size is a power of two;
// equal positions mean empty, so at most Size - 1 bytes are pending.
template <std::size_t RingSize> class BasicLinkFrameRing {
public:
    static constexpr std::size_t Size = RingSize;
    static constexpr std::size_t Capacity = Size - 1;
    // After extraction fewer bytes than the longest frame are pending, so a ring that holds a
    // whole frame always has room for more.
    static_assert(LinkFrame::MaxLength < Capacity);

    BasicLinkFrameRing() = default;
    // With refuseZeroRuns, three zero bytes never make a frame (00 00 00 would pass its
    // checksum): the first of them is dropped like any other byte that starts no frame.
    explicit BasicLinkFrameRing(bool refuseZeroRuns) : refuseZeroRuns_(refuseZeroRuns) {}

    // Stores a delivery whole, or refuses it whole (returns false, nothing stored) when it would
    // overrun the bytes not yet parsed.
    bool store(std::span<const std::uint8_t> bytes) {
        if (pending() + bytes.size() > Capacity)
            return false;
        for (auto b : bytes) {
            ring_[head_] = b;
            head_ = (head_ + 1) & Mask;
        }
        return true;
    }
    std::size_t pending() const { return (head_ - tail_) & Mask; }
    std::size_t room() const { return Capacity - pending(); }
    // Finds the next valid frame: true with the frame in out (record zero-filled past the
    // checksum); false when the pending bytes do not yet hold a whole frame.
    bool extract(LinkFrame& out) {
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
    void clear() { head_ = tail_ = 0; }

private:
    static constexpr std::size_t Mask = Size - 1;
    static_assert((Size & Mask) == 0);
    std::uint8_t at(std::size_t offset) const { return ring_[(tail_ + offset) & Mask]; }

    std::array<std::uint8_t, Size> ring_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    bool refuseZeroRuns_ = false;
};

// The 32-byte ring of the 9-pin port and the simulated unit.
using LinkFrameRing = BasicLinkFrameRing<32>;

} // namespace qy
