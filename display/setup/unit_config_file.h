// Unit and interface configuration files (".qyu", ".qyi"): 135 raw bytes, no header. Bytes 0 to
// 5 hold the machine's display name padded with zero bytes (six zero bytes in a ".qyu"),
// bytes 6 to 133 the 128-byte setup block, byte 134 the block's size figure. The extension
// tells the kinds apart; a file of any other extension or size is refused whole.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qy::setup {

enum class TConfigKind { Unit, IFace };

inline constexpr std::size_t kConfigNameSize = 6;
inline constexpr std::size_t kConfigBlockSize = 128;
inline constexpr std::size_t kConfigFileSize = kConfigNameSize + kConfigBlockSize + 1;
static_assert(kConfigFileSize == 135);

using TConfigBytes = std::array<std::uint8_t, kConfigFileSize>;

struct TConfigFile {
    TConfigKind kind = TConfigKind::Unit;
    std::array<std::uint8_t, kConfigNameSize> name{};
    std::array<std::uint8_t, kConfigBlockSize> block{};
    std::uint8_t sizeFigure = 0;
};

// ".qyu" unit, ".qyi" interface (either letter case); nothing for any other name.
std::optional<TConfigKind> ConfigKindOf(std::string_view path);

// The alias a loaded interface file gives its machine: the file name without its folder, cut
// before its first "." when that stands within the first 7 characters, else its first 6
// characters; empty without a dot.
std::string AliasFromFileName(std::string_view path);

// The 135 bytes of a file: the name (at most 6 characters, zero-padded), the block, the figure.
TConfigBytes BuildConfigFile(std::string_view name, std::span<const std::uint8_t> block,
                             std::uint8_t sizeFigure);

// The file's fields, when the bytes are exactly 135; else nothing.
std::optional<TConfigFile> DecodeConfigFile(TConfigKind kind, std::span<const std::uint8_t> bytes);

// Reads and checks a whole file; the error names the file.
struct TConfigRead {
    std::optional<TConfigFile> file;
    std::string error;
};
TConfigRead ReadConfigFile(const std::string& path);

// Writes the file through the safe replace; an error text naming the file, or empty.
std::string WriteConfigFile(const std::string& path, const TConfigBytes& bytes);

} // namespace qy::setup
