// The model file: the raw image of the block. File errors cannot travel to a C caller as
// exceptions; they are kept per thread and read with getQY_ModelFileError.
#include "model/QYNModelU.h"
#include "model/model_access.h"
#include "model/model_start.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace qy::model;

namespace {

struct FileError {
    int code = 0;
    std::string message;
};

thread_local FileError lastFileError;

void clearError() {
    lastFileError = {};
}

bool fail(int code, const char* action, const std::string& path) {
    lastFileError = {code, std::string("Cannot ") + action + " model file \"" + path +
                               "\": " + std::strerror(code)};
    return false;
}

std::string pathOf(const uint8_t* fileName) {
    return fileName ? std::string(reinterpret_cast<const char*>(fileName + 1), fileName[0])
                    : std::string();
}

// Reads exactly buffer.size() bytes; false on an error or an early end (errno set).
bool readAll(int fd, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // the file shrank while it was read
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::span<std::uint8_t> blockBytes() {
    return {reinterpret_cast<std::uint8_t*>(&block()), sizeof(ModelBlock)};
}

// Writes the image over the named file itself.
void writeInPlace(const std::string& path) {
    const auto result = qy::platform::writeFileInPlace(path, std::as_bytes(blockBytes()));
    if (!result)
        fail(result.error, result.step == qy::platform::ReplaceStep::Create ? "create" : "write",
             path);
}

// Reads the model file's image. False when the file is missing or is not a regular file of
// exactly the block's size, or on an open or read error (then also reported).
bool readImage(const uint8_t* fileName, ModelBlock& image) {
    const std::string path = pathOf(fileName);
    // Non-blocking, so that a name that points at a pipe or device cannot stall the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? false : fail(errno, "open", path);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != sizeof(ModelBlock)) {
        close(fd);
        return false;
    }
    const bool ok = readAll(fd, {reinterpret_cast<std::uint8_t*>(&image), sizeof(ModelBlock)});
    const int code = errno;
    close(fd);
    return ok || fail(code, "read", path);
}

} // namespace

extern "C" {

void savemodel(const uint8_t* fileName) {
    clearError();
    const std::string path = pathOf(fileName);
    // The image goes to a new file beside the model file that then replaces it, so a save that
    // fails part-way (a full disk) leaves the previous model file whole. Where the name cannot
    // be followed, no new file can be made beside it, or it is not a plain file, it is written
    // in place.
    struct stat old {};
    if (path.empty() || (stat(path.c_str(), &old) == 0 && !S_ISREG(old.st_mode))) {
        writeInPlace(path);
        return;
    }
    const auto result = qy::platform::replaceFile(path, std::as_bytes(blockBytes()));
    if (result.step == qy::platform::ReplaceStep::Resolve ||
        result.step == qy::platform::ReplaceStep::Create)
        writeInPlace(path);
    else if (!result)
        fail(result.error, "write", path);
}

bool loadmodel(const uint8_t* fileName) {
    clearError();
    // Read into a copy first so that a failing read leaves the block as it was.
    ModelBlock image;
    if (!readImage(fileName, image))
        return false;
    std::memcpy(blockBytes().data(), &image, sizeof(ModelBlock));
    return true;
}

bool startmodel(const uint8_t* fileName) {
    clearError();
    if (!blockCreated)
        return false;
    ModelBlock image;
    if (!readImage(fileName, image))
        return false;
    takeOperatorValues(block(), image);
    return true;
}

int32_t getQY_ModelFileError(char* text, int32_t size) {
    if (text && size > 0) {
        const std::size_t n =
            std::min<std::size_t>(lastFileError.message.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(text, lastFileError.message.data(), n);
        text[n] = '\0';
    }
    return lastFileError.code;
}

} // extern "C"
