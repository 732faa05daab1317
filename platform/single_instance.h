// The lock that lets one copy of a program run at a time: a flock on a file in the runtime folder.
#pragma once
#include <string>

namespace qy::platform {

// The single-instance lock of a program: a file of the given name in the runtime folder, locked
// with flock for as long as this object lives. Keep it for the life of the process; the kernel
// frees the lock when the process ends in any way, so a crashed holder leaves nothing taken.
// The descriptor is not inherited by programs this process starts.
class SingleInstanceLock {
public:
    // Tries to take the lock without waiting. Throws std::invalid_argument for a name that is
    // not a plain file name, std::runtime_error when the lock file cannot be opened.
    explicit SingleInstanceLock(const std::string& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process holds the lock; false when another holder has it.
    bool held() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace qy::platform
