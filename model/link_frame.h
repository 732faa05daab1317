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

// The 32-byte receive ring with frame extraction. Bytes are stored as they arrive; extract()
// finds the next frame whose checksum matches, dropping one byte at a time when the byte at the
// start does not begin a valid frame, so a damaged or misaligned stream resynchronises.
class LinkFrameRing {
public:
    static constexpr std::size_t Size = 32;
    // Equal positions mean empty, so at most Size - 1 bytes can be pending.
    static constexpr std::size_t Capacity = Size - 1;

    LinkFrameRing() = default;
    // With refuseZeroRuns, three zero bytes never make a frame (00 00 00 would pass its
    // checksum): the first of them is dropped like any other byte that starts no frame.
    explicit LinkFrameRing(bool refuseZeroRuns) : refuseZeroRuns_(refuseZeroRuns) {}

    // Stores a delivery whole, or refuses it whole (returns false, nothing stored) when it would
    // overrun the bytes not yet parsed.
    bool store(std::span<const std::uint8_t> bytes);
    std::size_t pending() const { return (head_ - tail_) & Mask; }
    // Finds the next valid frame: true with the frame in out (record zero-filled past the
    // checksum); false when the pending bytes do not yet hold a whole frame.
    bool extract(LinkFrame& out);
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

} // namespace qy
