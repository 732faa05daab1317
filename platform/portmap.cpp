// The serial port map: the "COMn" links of the port map folder, the device a port number stands
// for, and the number of a device.
#include "platform/portmap.h"

#include "platform/runtime_dir.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qy::platform {

namespace {

// The number after a prefix when the rest of the text is a plain positive decimal.
std::optional<int> numberAfter(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix) || text.size() == prefix.size() ||
        text.size() > prefix.size() + 6)
        return std::nullopt;
    text.remove_prefix(prefix.size());
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 0)
        return std::nullopt;
    return n;
}

} // namespace

std::string comDir() {
    if (const char* dir = std::getenv("QY_COM_DIR"); dir && *dir)
        return dir;
    return runtimeDir() + "/com";
}

std::string ensureComDir() {
    const std::string dir = comDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir))
        throw std::runtime_error("Cannot create folder " + dir);
    chmod(dir.c_str(), 0700);
    return dir;
}

std::string comName(int number) {
    return "COM" + std::to_string(number);
}

std::string portDevice(int number) {
    if (number < 1)
        return {};
    const fs::path link = fs::path(comDir()) / comName(number);
    std::error_code ec;
    if (fs::is_symlink(link, ec))
        return link.string();
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::vector<int> linkedPorts() {
    std::vector<int> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(comDir(), ec)) {
        if (!entry.is_symlink(ec))
            continue;
        if (auto n = numberAfter(entry.path().filename().string(), "COM"); n && *n >= 1)
            ports.push_back(*n);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

std::optional<int> comNumberOfDevice(const std::string& path) {
    if (auto k = numberAfter(path, "/dev/ttyS"))
        return *k + 1;
    return std::nullopt;
}

} // namespace qy::platform
