// The packets of the message layer on the per-process sockets: a fixed 32-byte header and at most
// 256 data bytes.
#pragma once
#include "platform/winmsg/export.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qy::winmsg {

// What travels over the per-process sockets. One packet is one SOCK_SEQPACKET record: a fixed
// header followed by `length` data bytes (copy-data, or the class name of a query).
enum class PacketKind : std::uint32_t {
    Send = 1,     // synchronous message; answered by a Reply with the same seq
    CopyData = 2, // synchronous copy-data message (wParam = sending window); answered by a Reply
    Post = 3,     // queued message; no answer
    Query = 4,    // does window hwnd live (with the class named by the data)? answered by a Reply
    Reply = 5,    // lParam holds the result
};

inline constexpr std::size_t kMaxCopyData = 256;
inline constexpr std::size_t kMaxClassName = 64;

struct PacketHeader {
    std::uint32_t kind;
    std::uint32_t seq;
    std::uint32_t hwnd;
    std::uint32_t msg;
    std::uint32_t wParam;
    std::uint32_t lParam;
    std::uint32_t dwData;
    std::uint32_t length;
};
static_assert(sizeof(PacketHeader) == 32);
static_assert(offsetof(PacketHeader, length) == 28);

struct Packet {
    PacketHeader header{};
    std::array<std::uint8_t, kMaxCopyData> data{};

    PacketKind kind() const { return static_cast<PacketKind>(header.kind); }
    std::span<const std::uint8_t> bytes() const { return {data.data(), header.length}; }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(data.data()), header.length};
    }
    // The bytes that go on the wire: the header and the used part of the data.
    std::size_t wireSize() const { return sizeof(PacketHeader) + header.length; }
};

// The largest record a peer may send; a receive buffer one byte larger detects longer ones.
inline constexpr std::size_t kMaxPacketSize = sizeof(PacketHeader) + kMaxCopyData;

// Builds a packet; returns nothing when the data is longer than a packet carries.
QY_WINMSG_EXPORT std::optional<Packet> makePacket(PacketKind kind, std::uint32_t seq,
                                                  std::uint32_t hwnd, std::uint32_t msg,
                                                  std::uint32_t wParam, std::uint32_t lParam,
                                                  std::uint32_t dwData = 0,
                                                  std::span<const std::uint8_t> data = {});

// Checks a received record: known kind, length within limits and equal to what arrived.
QY_WINMSG_EXPORT std::optional<Packet> decodePacket(std::span<const std::uint8_t> record);

} // namespace qy::winmsg
