// The message layer's record I/O on its sockets: sending and reading one packet without blocking,
// and watching a socket from an epoll set. Internal to the layer's library.
#pragma once
#include "platform/winmsg/packet.h"

#include <cstdint>

namespace qy::winmsg {

// Ids of the epoll set of incoming sockets: the listening socket, incoming connections (numbered
// from 1), and connections on which a peer owes a late answer (this tag or-ed with the fd).
inline constexpr std::uint64_t kListenerId = 0;
inline constexpr std::uint64_t kOwedAnswerTag = std::uint64_t{1} << 63;

// Sends one record without blocking; false when it did not go out whole.
bool transmit(int fd, const Packet& packet);

enum class ReadResult { Packet, Nothing, Closed };
// Reads one record without blocking; a record that fails the checks counts as a closed
// (misbehaving) peer.
ReadResult readPacket(int fd, Packet& out);

// Watches fd for input under id; throws std::runtime_error when it cannot.
void addToEpoll(int epollFd, int fd, std::uint64_t id);
void removeFromEpoll(int epollFd, int fd);

} // namespace qy::winmsg
