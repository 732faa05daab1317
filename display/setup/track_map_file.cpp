// The track map file codec: 192 bytes checked whole (size, ports, tracks) on reading, written
// through the safe replace.
#include "display/setup/track_map_file.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace track_map_file {

// Loads and stores a track map, checking the bytes on the way in. Read tests the size on disk,
// fills a local map and passes it to Check, so a caller gets a whole valid map or nothing. Write
// does not call Check, so its caller must supply valid entries. In all three functions an empty
// text stands for success.
std::string Check(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() != kSize)
        return name + " is not a track map file: it holds " + std::to_string(bytes.size()) +
               " bytes, a track map holds " + std::to_string(kSize) + ".";
    for (std::size_t i = 0; i < kEntries; ++i) {
        const std::uint8_t port = bytes[2 * i];
        const std::uint8_t track = bytes[2 * i + 1];
        // Port 0 must carry track 0: the pair 0, 7 is refused, while 2, 0 passes, as the track of
        // a used port is not judged.
        if (port > kMaxPort || (port == 0 && track != 0))
            return name + " is not a track map file: logical track " + std::to_string(i + 1) +
                   " has port " + std::to_string(port) + " and track " + std::to_string(track) +
                   ".";
    }
    return {};
}

std::optional<TTrackMap> Read(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return std::nullopt;
    }
    // The size is tested before opening because the read below takes just 192 bytes and would not
    // notice a longer file.
    if (size != kSize) {
        error = path + " is not a track map file: it holds " + std::to_string(size) +
                " bytes, a track map holds " + std::to_string(kSize) + ".";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    TTrackMap map{};
    if (!in || !in.read(reinterpret_cast<char*>(map.data()), kSize)) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    error = Check(map, path);
    if (!error.empty())
        return std::nullopt;
    return map;
}

std::string Write(const std::string& path, const TTrackMap& map) {
    const auto result = qy::platform::replaceFile(path, std::as_bytes(std::span(map)));
    if (result)
        return {};
    return path + ": " + result.reason();
}

} // namespace track_map_file
