// Sending and reading the message layer's records without blocking, and epoll registration.
#include "platform/winmsg/socket_io.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>

namespace qy::winmsg {

// Moves one Packet per record through a socket without waiting, and adds or removes sockets in an
// epoll set. Sending passes the struct's own memory to the kernel, so header and data must lie
// next to each other, as asserted here. Reading goes through decodePacket before the caller's
// packet is touched.
static_assert(sizeof(Packet) == kMaxPacketSize, "a packet is its header and data, unpadded");

bool transmit(int fd, const Packet& packet) {
    const std::size_t size = packet.wireSize();
    // MSG_NOSIGNAL turns a broken connection into a failed send instead of a SIGPIPE.
    return send(fd, &packet, size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

ReadResult readPacket(int fd, Packet& out) {
    // An overlong record arrives cut to 289 bytes, leaving 257 after the header, which no valid
    // length can match.
    std::array<std::uint8_t, kMaxPacketSize + 1> buffer;
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? ReadResult::Nothing
                                                                           : ReadResult::Closed;
    if (n == 0)
        return ReadResult::Closed;
    auto packet = decodePacket(std::span(buffer.data(), static_cast<std::size_t>(n)));
    if (!packet)
        return ReadResult::Closed;
    out = *packet;
    return ReadResult::Packet;
}

void addToEpoll(int epollFd, int fd, std::uint64_t id) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0)
        throw std::runtime_error(std::string("Cannot watch a message socket: ") +
                                 std::strerror(errno));
}

void removeFromEpoll(int epollFd, int fd) {
    epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
}

} // namespace qy::winmsg
