// Chooses and creates the private runtime folder.
#include "runtime_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qy::platform {

namespace {

// An empty variable counts as unset. XDG_RUNTIME_DIR gets a subfolder of its own, while
// QY_RUNTIME_DIR is taken as it stands.
std::string chooseRuntimeDir() {
    if (const char* dir = std::getenv("QY_RUNTIME_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        return std::string(xdg) + "/qy";
    return "/tmp/qy-" + std::to_string(getuid());
}

// mkdir -p with mode 0700 for the folders it creates.
void makePath(const std::string& path) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: /tmp/qy-1000 yields /tmp and then, once
        // find returns npos, the whole path.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        // EEXIST also comes back for a plain file, so runtimeDir checks the type afterwards.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("Cannot create folder " + partial + ": " +
                                     std::strerror(errno));
    }
}

} // namespace

std::string runtimeDir() {
    const std::string dir = chooseRuntimeDir();
    makePath(dir);
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("Runtime folder " + dir + " is not a folder");
    if (st.st_uid != getuid())
        throw std::runtime_error("Runtime folder " + dir + " belongs to another user");
    // A folder that already existed keeps its old mode: 0755 & 077 leaves 055, so chmod tightens
    // it, while 0700 leaves 0 and skips the call.
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
        throw std::runtime_error("Runtime folder " + dir + " cannot be made private");
    return dir;
}

} // namespace qy::platform
