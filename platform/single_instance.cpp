// Takes the single-instance lock file in the runtime folder without waiting.
#include "single_instance.h"

#include "runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace qy::platform {

namespace {

// The name is appended to the runtime folder's path, so a slash or ".." could lead out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int lockOnce(int fd) {
    int rc = 0;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& name) {
    if (!isPlainFileName(name))
        throw std::invalid_argument("Not a lock name: \"" + name + "\"");
    const std::string path = runtimeDir() + "/" + name;
    // A file left by an earlier run is simply reopened: the flock, not the file's existence, marks
    // a running copy.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot open the lock file " + path + ": " + std::strerror(errno));
    if (lockOnce(fd) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        close(fd);
        // EWOULDBLOCK means another holder, which is no error here: fd_ stays -1 and held()
        // returns false.
        if (err != EWOULDBLOCK)
            throw std::runtime_error("Cannot lock " + path + ": " + std::strerror(err));
        return;
    }
    fd_ = fd;
}

SingleInstanceLock::~SingleInstanceLock() {
    // Closing releases the lock; the file itself stays in the folder.
    if (fd_ >= 0)
        close(fd_);
}

} // namespace qy::platform
