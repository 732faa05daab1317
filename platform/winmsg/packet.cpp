// Builds the message layer's packets and checks a received record before it is used.
#include "platform/winmsg/packet.h"

#include <cstring>

namespace qy::winmsg {

namespace {

// Turns message fields into a Packet and received bytes back into one, holding both directions to
// the same per-kind data limit. Decoding also tests the kind, since a received number may name
// none of the enumerators. Either way the result is a whole packet or nothing.
bool isKnownKind(std::uint32_t kind) {
    return kind >= static_cast<std::uint32_t>(PacketKind::Send) &&
           kind <= static_cast<std::uint32_t>(PacketKind::Reply);
}

std::size_t dataLimit(PacketKind kind) {
    switch (kind) {
    case PacketKind::CopyData:
        return kMaxCopyData;
    case PacketKind::Query:
        return kMaxClassName;
    default:
        return 0;
    }
}

} // namespace

std::optional<Packet> makePacket(PacketKind kind, std::uint32_t seq, std::uint32_t hwnd,
                                 std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam,
                                 std::uint32_t dwData, std::span<const std::uint8_t> data) {
    // Kinds without a case of their own have limit 0, so a Post with a single data byte is
    // refused.
    if (data.size() > dataLimit(kind))
        return std::nullopt;
    Packet p;
    p.header = {static_cast<std::uint32_t>(kind),       seq, hwnd, msg, wParam, lParam, dwData,
                static_cast<std::uint32_t>(data.size())};
    if (!data.empty())
        std::memcpy(p.data.data(), data.data(), data.size());
    return p;
}

std::optional<Packet> decodePacket(std::span<const std::uint8_t> record) {
    if (record.size() < sizeof(PacketHeader))
        return std::nullopt;
    Packet p;
    std::memcpy(&p.header, record.data(), sizeof(PacketHeader));
    if (!isKnownKind(p.header.kind))
        return std::nullopt;
    const std::size_t length = p.header.length;
    // A header announcing 10 bytes needs a record of exactly 42. The limit test also keeps the
    // copy below inside the 256-byte array.
    if (length > dataLimit(p.kind()) || record.size() != sizeof(PacketHeader) + length)
        return std::nullopt;
    if (length != 0)
        std::memcpy(p.data.data(), record.data() + sizeof(PacketHeader), length);
    return p;
}

} // namespace qy::winmsg
