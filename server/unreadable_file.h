// The server's files that cannot be read (a settings file that holds no settings record, a
// model file of another size) are kept beside them before the next save replaces them.
#pragma once
#include <filesystem>
#include <string>

namespace qy::server {

// Keeps the file as "<name>.bad" and gives the one line that tells the operator so; `what`
// names the file's kind ("settings file"), `why` what is wrong with it.
std::string KeepUnreadableFile(const std::string& what, const std::filesystem::path& file,
                               const std::string& why);

inline constexpr const char* kNoSettingsRecord = "it holds no settings record";

} // namespace qy::server
