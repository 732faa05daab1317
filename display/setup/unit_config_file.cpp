// The unit and interface configuration file codec: the kind from the extension, the alias from the
// file name, and 135 bytes checked whole before use.
#include "display/setup/unit_config_file.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace qy::setup {

namespace {

// Converts between a configuration's fields and its raw bytes, and moves those bytes from and to
// disk. ReadConfigFile settles the kind first, then the file's type and length, and only then lets
// DecodeConfigFile split the bytes. BuildConfigFile does the reverse for WriteConfigFile. The
// contents of the name, the block and the size figure are passed on unjudged, so a caller must
// compare them itself.
std::string fileName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string refused(const std::string& path, const std::string& why) {
    return "The configuration file " + path + " " + why + ".";
}

} // namespace

std::optional<TConfigKind> ConfigKindOf(std::string_view path) {
    const std::string name = fileName(path);
    const auto dot = name.find_last_of('.');
    // The count includes the dot, so 4 means three characters after the last dot: "a.b.qyu" goes
    // on, while "a.qyux" gives 5 and is refused.
    if (dot == std::string::npos || name.size() - dot != 4)
        return std::nullopt;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "qyu")
        return TConfigKind::Unit;
    if (extension == "qyi")
        return TConfigKind::IFace;
    return std::nullopt;
}

std::string AliasFromFileName(std::string_view path) {
    const std::string name = fileName(path);
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return {};
    // The first dot counts here, not the last: "AB.C.qyi" gives "AB". With the dot at index 6 the
    // whole six-character stem is kept, and at index 7 "MACHINE.qyi" gives "MACHIN", so an alias
    // never outgrows the name field.
    return dot + 1 < 8 ? name.substr(0, dot) : name.substr(0, 6);
}

TConfigBytes BuildConfigFile(std::string_view name, std::span<const std::uint8_t> block,
                             std::uint8_t sizeFigure) {
    TConfigBytes bytes{};
    // The array starts zeroed, which supplies the padding. A six-character name fills the field
    // with no zero after it, so whoever reads it must stop at the field's end.
    std::copy_n(name.begin(), std::min(name.size(), kConfigNameSize), bytes.begin());
    // A block shorter than 128 bytes leaves zeros behind it, and the figure still lands at byte
    // 134.
    std::copy_n(block.begin(), std::min(block.size(), kConfigBlockSize),
                bytes.begin() + kConfigNameSize);
    bytes.back() = sizeFigure;
    return bytes;
}

std::optional<TConfigFile> DecodeConfigFile(TConfigKind kind, std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kConfigFileSize)
        return std::nullopt;
    TConfigFile file;
    file.kind = kind;
    std::copy_n(bytes.begin(), kConfigNameSize, file.name.begin());
    std::copy_n(bytes.begin() + kConfigNameSize, kConfigBlockSize, file.block.begin());
    file.sizeFigure = bytes.back();
    return file;
}

TConfigRead ReadConfigFile(const std::string& path) {
    const auto kind = ConfigKindOf(path);
    if (!kind)
        return {std::nullopt, refused(path, "is neither a unit (.qyu) nor an interface (.qyi) "
                                            "configuration")};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {std::nullopt,
                refused(path, std::string("cannot be read: ") + std::strerror(errno))};
    // Opening a directory or a pipe could succeed or block, so anything but a regular file is
    // turned away before the stream is made.
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, refused(path, "is not a file")};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {std::nullopt, refused(path, "cannot be read")};
    // One byte more than a file holds, so that a longer file shows itself.
    std::array<std::uint8_t, kConfigFileSize + 1> buffer{};
    // A file of the right length ends this read early and sets the stream's fail state, so the
    // code tests only bad() and then judges by the count: 135 passes, 136 means a longer file.
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (in.bad())
        return {std::nullopt, refused(path, "cannot be read")};
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got != kConfigFileSize)
        return {std::nullopt,
                refused(path, got > kConfigFileSize
                                  ? std::string("holds more than 135 bytes")
                                  : "holds " + std::to_string(got) + " bytes, not 135")};
    return {DecodeConfigFile(*kind, std::span(buffer).first(kConfigFileSize)), {}};
}

std::string WriteConfigFile(const std::string& path, const TConfigBytes& bytes) {
    const auto result = platform::replaceFile(path, std::as_bytes(std::span(bytes)));
    if (result)
        return {};
    return refused(path, "could not be written: " + result.reason());
}

} // namespace qy::setup
