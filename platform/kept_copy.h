// A file that cannot be read (wrong size, wrong kind of record) is kept beside it as
// "<name>.bad" before the program replaces it, so that nothing the operator had is lost.
#pragma once
#include <filesystem>

namespace qy::platform {

// Copies the file (the file a symbolic link names) to "<its name>.bad", replacing an older
// copy of that name only once the new one is whole. The copy's path; throws
// std::filesystem::filesystem_error when it cannot be made.
std::filesystem::path keepUnreadableCopy(const std::filesystem::path& file);

} // namespace qy::platform
