// Safe replacement of a whole file (a new copy beside it, synced, renamed into place, the folder
// synced), the write in place where no copy can be made beside the file, and the rules that leave
// a file the user may not write, and anything that is no regular file, as it is.
#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qy::platform {
namespace {

namespace fs = std::filesystem;

bool writeAll(int fd, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// A name beside the target no other writer (thread or process) picks at the same time.
fs::path newCopyName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return dir / ("." + target.filename().string() + ".new" + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter));
}

void syncFolder(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What stands at path, in words, when it is no regular file.
const char* kindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "something";
    }
}

} // namespace

std::string ReplaceResult::reason() const {
    if (step == ReplaceStep::NotRegular)
        return target + " is " + kind + ", not a regular file";
    return std::strerror(error);
}

ReplaceResult saveTarget(const std::string& path) noexcept {
    ReplaceResult result;
    result.target = path;
    try {
        // The links are followed one by one, so that a link to a file not made yet names that
        // file (a resolved path would stop at the link itself).
        fs::path file = path;
        std::error_code ec;
        for (int links = 0; fs::is_symlink(fs::symlink_status(file, ec)); ++links) {
            const fs::path next = fs::read_symlink(file, ec);
            if (ec || links == 40) {
                result.error = ec ? ec.value() : ELOOP;
                result.step = ReplaceStep::Resolve;
                return result;
            }
            file = next.is_absolute() ? next : file.parent_path() / next;
        }
        if (file != fs::path(path)) {
            const fs::path resolved = fs::weakly_canonical(file, ec);
            result.target = (ec ? file : resolved).string();
        }
        const fs::file_type type = fs::status(result.target, ec).type();
        if (type != fs::file_type::not_found && type != fs::file_type::regular &&
            type != fs::file_type::none) {
            result.step = ReplaceStep::NotRegular;
            result.error = type == fs::file_type::directory ? EISDIR : EINVAL;
            result.kind = kindOf(type);
        }
    } catch (const std::exception&) { // no memory for a path
        result.step = ReplaceStep::Resolve;
        result.error = ENOMEM;
    }
    return result;
}

bool isWriteProtected(const std::string& path) noexcept {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (::geteuid() == 0)
        return (st.st_mode & S_IWUSR) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

ReplaceResult replaceFile(const std::string& path, std::span<const std::byte> bytes) noexcept {
    ReplaceResult result = saveTarget(path);
    if (!result)
        return result;
    auto fail = [&](ReplaceStep step, int error) {
        result.step = step;
        result.error = error;
        return result;
    };
    const fs::path target = result.target;
    if (isWriteProtected(target))
        return fail(ReplaceStep::ReadOnly, EACCES);
    const fs::path fresh = newCopyName(target);
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(ReplaceStep::Create, errno);
    auto discard = [&](ReplaceStep step, int error) {
        ::unlink(fresh.c_str());
        return fail(step, error);
    };

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        return discard(ReplaceStep::Mode, error);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return discard(ReplaceStep::Write, error);
    }
    if (::close(fd) != 0)
        return discard(ReplaceStep::Write, errno);
    if (::rename(fresh.c_str(), target.c_str()) != 0)
        return discard(ReplaceStep::Rename, errno);
    syncFolder(target);
    return result;
}

ReplaceResult writeFileInPlace(const std::string& path, std::span<const std::byte> bytes) noexcept {
    ReplaceResult result;
    result.target = path;
    if (isWriteProtected(path)) {
        result.step = ReplaceStep::ReadOnly;
        result.error = EACCES;
        return result;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        result.step = ReplaceStep::Create;
        result.error = errno;
        return result;
    }
    const bool written = writeAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        result.step = ReplaceStep::Write;
        result.error = written ? errno : error;
    }
    return result;
}

} // namespace qy::platform
