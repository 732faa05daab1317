// Keeps an unreadable server file beside it and says so in the message.
#include "server/unreadable_file.h"

#include "platform/kept_copy.h"

namespace qy::server {

std::string KeepUnreadableFile(const std::string& what, const std::filesystem::path& file,
                               const std::string& why) {
    const std::string head =
        "The " + what + " " + file.string() + " could not be read (" + why + ")";
    try {
        return head + "; it is kept as " + platform::keepUnreadableCopy(file).string() + ".";
    } catch (const std::filesystem::filesystem_error& e) {
        return head + " and could not be kept beside it (" + e.code().message() +
               "); it will be replaced.";
    }
}

} // namespace qy::server
