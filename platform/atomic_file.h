// Safe replacement of a whole file: a new copy is written beside it, synced and renamed into
// place, so a failure part-way (a full disk, a crash) leaves the previous file whole.
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace qy::platform {

// The step of a replacement that failed.
enum class ReplaceStep {
    None,    // it succeeded
    Resolve, // the symbolic link could not be followed
    Create,  // no new copy could be made beside the file
    Mode,    // the new copy could not take the file's mode
    Write,   // writing or syncing the new copy failed
    Rename,  // the new copy could not replace the file
};

struct ReplaceResult {
    int error = 0; // errno of the failed step; 0 on success
    ReplaceStep step = ReplaceStep::None;
    std::string target; // the file that was (or was to be) replaced: a link's resolved name

    explicit operator bool() const { return error == 0; }
};

// Replaces the file at path with bytes. The new copy keeps the old file's mode (a new file gets
// 0666 less the umask); a symbolic link is followed, so the link stays and the file it names is
// replaced. On failure the new copy is removed and the old file is left untouched. The folder
// is synced after the rename. Reports failures in the result, never by an exception.
ReplaceResult replaceFile(const std::string& path, std::span<const std::byte> bytes) noexcept;

// Writes bytes over the file at path itself (created when missing): the fallback where no new
// copy can be made beside it. A failure part-way leaves a short file. Fails at Create or Write.
ReplaceResult writeFileInPlace(const std::string& path, std::span<const std::byte> bytes) noexcept;

} // namespace qy::platform
