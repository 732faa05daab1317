// The track map file: exactly the 192 bytes of one logical track map, in table order, with no
// header. Entry i (logical track i + 1) is a port byte (0 none, 1 to 5 the ports "A" to "E") and
// the track on that port (0 where the port is 0). Cue lists share the extension, so a file is
// checked whole before anything of it is used.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace track_map_file {

inline constexpr std::size_t kSize = 192;
inline constexpr std::size_t kEntries = kSize / 2;
inline constexpr std::uint8_t kMaxPort = 5;
using TTrackMap = std::array<std::uint8_t, kSize>;

// Empty when the bytes are a track map; else why not, naming the file.
std::string Check(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads and checks the file; on failure nothing is returned and error names the file.
std::optional<TTrackMap> Read(const std::string& path, std::string& error);

// Writes the map through the safe replace; empty on success, else the message naming the file.
std::string Write(const std::string& path, const TTrackMap& map);

} // namespace track_map_file
