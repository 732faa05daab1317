// Reads a socket peer's credentials and accepts only the same user.
#include "platform/winmsg/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace qy::winmsg {

// Asks the kernel who is at the other end of a socket and compares that user with this process's
// real user id.
bool readPeerCredentials(int fd, PeerCredentials& out) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    out.pid = cred.pid;
    out.uid = cred.uid;
    return true;
}

bool isAcceptedPeer(const PeerCredentials& peer, uid_t ownUid) {
    // Requiring a positive pid refuses a default-filled PeerCredentials even when ownUid is 0.
    return peer.pid > 0 && peer.uid == ownUid;
}

bool peerIsSameUser(int fd, PeerCredentials* out) {
    PeerCredentials peer;
    if (!readPeerCredentials(fd, peer) || !isAcceptedPeer(peer, getuid()))
        return false;
    // A refused peer leaves the caller's struct untouched.
    if (out)
        *out = peer;
    return true;
}

} // namespace qy::winmsg
