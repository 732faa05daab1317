// The credentials of a socket's peer, by which the message layer serves only processes of the same
// user.
#pragma once
#include "platform/winmsg/export.h"
#include <sys/types.h>

namespace qy::winmsg {

// The credentials the kernel recorded for the other end of a Unix socket.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// Reads the peer's credentials (SO_PEERCRED); false when the socket has none.
QY_WINMSG_EXPORT bool readPeerCredentials(int fd, PeerCredentials& out);

// Only processes of this process's own user may talk to it.
QY_WINMSG_EXPORT bool isAcceptedPeer(const PeerCredentials& peer, uid_t ownUid);

// Both of the above for a connected socket, against getuid().
QY_WINMSG_EXPORT bool peerIsSameUser(int fd, PeerCredentials* out = nullptr);

} // namespace qy::winmsg
