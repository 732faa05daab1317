// Keeps an unreadable file as "<name>.bad" beside it before it is replaced.
#include "platform/kept_copy.h"

#include <string>
#include <unistd.h>

namespace qy::platform {

namespace fs = std::filesystem;

fs::path keepUnreadableCopy(const fs::path& file) {
    const fs::path target = fs::is_symlink(fs::symlink_status(file)) ? fs::canonical(file) : file;
    fs::path kept = target;
    kept += ".bad";
    // The copy is first made under a hidden name in the same folder, so the rename stays on one
    // file system and swaps it in whole.
    fs::path partial =
        kept.parent_path() / ("." + kept.filename().string() + ".new" + std::to_string(::getpid()));
    try {
        fs::copy_file(target, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, kept);
    } catch (...) {
        // With the error code overload, a failed removal cannot replace the exception being
        // rethrown.
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
    return kept;
}

} // namespace qy::platform
