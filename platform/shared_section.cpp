// The named shared-memory block: attaching and detaching under a record lock, the first holder
// zero-filling it and the last unlinking it.
#include "platform/shared_section.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qy::platform {

namespace {

std::system_error lastError(const std::string& what) {
    return std::system_error(errno, std::generic_category(), what);
}

// Exclusive record lock on byte 0 of the object, held while a process attaches or detaches.
// Open-file-description locks are independent of the flock that marks the holders.
class AttachGuard {
public:
    explicit AttachGuard(int fd) : fd_(fd) {
        if (!apply(F_WRLCK))
            throw lastError("cannot lock shared memory");
    }
    ~AttachGuard() { apply(F_UNLCK); }
    AttachGuard(const AttachGuard&) = delete;
    AttachGuard& operator=(const AttachGuard&) = delete;

private:
    bool apply(short type) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        while (fcntl(fd_, F_OFD_SETLKW, &lock) == -1) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    int fd_;
};

// Whether the name still refers to the object open on fd (a detaching last holder may have
// unlinked it while this process waited for the guard).
bool stillNamed(const std::string& name, int fd) {
    const int other = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (other < 0)
        return false;
    struct stat a {
    }, b{};
    const bool same =
        fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    close(other);
    return same;
}

} // namespace

SharedSection::SharedSection(std::string name, std::size_t size, Start startFirst)
    : name_(std::move(name)), size_(size), startFirst_(std::move(startFirst)) {
    // A handful of retries covers a race with a last holder that unlinks the name.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (tryAttach())
            return;
    }
    throw std::runtime_error("shared memory " + name_ + " keeps disappearing while attaching");
}

bool SharedSection::tryAttach() {
    fd_ = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw lastError("cannot open shared memory " + name_);
    try {
        AttachGuard guard(fd_);
        if (!stillNamed(name_, fd_)) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        struct stat st {};
        if (fstat(fd_, &st) != 0)
            throw lastError("cannot inspect shared memory " + name_);
        if (st.st_uid != geteuid())
            throw std::runtime_error("shared memory " + name_ + " belongs to another user");

        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            // Alone: whatever the object holds is a leftover; start from zero bytes.
            first_ = true;
            if (ftruncate(fd_, 0) != 0 || ftruncate(fd_, static_cast<off_t>(size_)) != 0)
                throw lastError("cannot size shared memory " + name_);
        } else if (errno != EWOULDBLOCK) {
            throw lastError("cannot lock shared memory " + name_);
        } else if (static_cast<std::size_t>(st.st_size) != size_) {
            throw std::runtime_error("shared memory " + name_ + " has an unexpected size");
        }
        if (flock(fd_, LOCK_SH | LOCK_NB) != 0)
            throw lastError("cannot lock shared memory " + name_);

        view_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (view_ == MAP_FAILED) {
            view_ = nullptr;
            throw lastError("cannot map shared memory " + name_);
        }
        if (first_ && startFirst_)
            startFirst_(bytes());
        return true;
    } catch (...) {
        close(fd_);
        fd_ = -1;
        throw;
    }
}

SharedSection::~SharedSection() {
    if (view_)
        munmap(view_, size_);
    if (fd_ < 0)
        return;
    try {
        AttachGuard guard(fd_);
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && stillNamed(name_, fd_))
            shm_unlink(name_.c_str());
    } catch (...) {
        // Detaching never fails; at worst the object stays and the next first process
        // zero-fills it.
    }
    close(fd_);
}

std::string SharedSection::nameFromEnvironment(std::string_view defaultName) {
    const char* env = std::getenv("QY_SECTION");
    if (env && *env)
        return env;
    return std::string(defaultName);
}

} // namespace qy::platform
