// Safe replacement of a whole file: a new copy is written beside it, synced and renamed into
// place, so a failure part-way (a full disk, a crash) leaves the previous file whole. Only a
// regular file (or none yet) is ever replaced: a device, a FIFO or a folder is left as it is.
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace qy::platform {

// The step of a replacement that failed.
enum class ReplaceStep {
    None,       // it succeeded
    Resolve,    // the symbolic link could not be followed
    Create,     // no new copy could be made beside the file
    Mode,       // the new copy could not take the file's mode
    Write,      // writing or syncing the new copy failed
    Rename,     // the new copy could not replace the file
    ReadOnly,   // the file is one the user may not write: it was left as it is (error EACCES)
    NotRegular, // what stands there is no regular file (a device, a FIFO, a folder): it was left
                // as it is (error EISDIR for a folder, else EINVAL)
};

struct ReplaceResult {
    int error = 0; // errno of the failed step; 0 on success
    ReplaceStep step = ReplaceStep::None;
    std::string target; // the file that was (or was to be) replaced: a link's resolved name
    std::string kind;   // NotRegular: what stands at target ("a device", "a FIFO", "a folder"...)

    explicit operator bool() const { return error == 0; }
    // Why it failed, for a message: what stands at the target when it is no regular file, else
    // the system's words for the error.
    std::string reason() const;
};

// The file a save to path writes: path itself, or through its symbolic links the file they
// name, which need not exist yet (the links stay). Fails at Resolve when the links cannot be
// followed, and at NotRegular when what stands there is no regular file.
ReplaceResult saveTarget(const std::string& path) noexcept;

// True when path names a plain file that the user may not write. Root may write any file, so for
// root the owner's write bit decides; for anyone else the file's permissions as the system checks
// them (access for the effective user).
bool isWriteProtected(const std::string& path) noexcept;

// Replaces the file at path with bytes. Only the file that saveTarget names is replaced, and only
// when saveTarget accepts it; a file the user may not write (isWriteProtected) is never
// replaced: it fails at ReadOnly. The new copy keeps the old file's mode (a new file gets
// 0666 less the umask); a symbolic link is followed, so the link stays and the file it names is
// replaced. On failure the new copy is removed and the old file is left untouched. The folder
// is synced after the rename. Reports failures in the result, never by an exception.
ReplaceResult replaceFile(const std::string& path, std::span<const std::byte> bytes) noexcept;

// Writes bytes over the file at path itself (created when missing): the fallback where no new
// copy can be made beside it. A failure part-way leaves a short file. Fails at ReadOnly (the
// rule of replaceFile), Create or Write.
ReplaceResult writeFileInPlace(const std::string& path, std::span<const std::byte> bytes) noexcept;

} // namespace qy::platform
