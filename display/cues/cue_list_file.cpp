// The cue list file codec: records to bytes, and bytes checked whole (size, count, every length
// byte) before they become records.
#include "display/cues/cue_list_file.h"

#include "platform/atomic_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The result carries the message and an empty cue list, so a refused file never hands over part of
// its records.
TCueListDecode refused(const std::string& fileName, const std::string& why) {
    TCueListDecode result;
    result.error = fileName + " is not a cue list: " + why;
    return result;
}

const std::string kNotWhole = "its size is not a whole number of cue records.";

std::string tooMany(std::size_t count) {
    return "it holds " + std::to_string(count) + " cues, more than " + std::to_string(kMaxCues) +
           ".";
}

} // namespace

// The records are copied as they lie in memory, so the layout of CueRecord is the file format:
// changing a field there changes what existing files mean.
std::vector<std::byte> EncodeCueList(std::span<const CueRecord> cues) {
    std::vector<std::byte> bytes(cues.size() * kCueRecordSize);
    // An empty span or vector may hold a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (!cues.empty())
        std::memcpy(bytes.data(), cues.data(), bytes.size());
    return bytes;
}

TCueListDecode DecodeCueList(std::span<const std::byte> bytes, const std::string& fileName) {
    if (bytes.size() % kCueRecordSize != 0)
        return refused(fileName, kNotWhole);
    const std::size_t count = bytes.size() / kCueRecordSize;
    if (count > kMaxCues)
        return refused(fileName, tooMany(count));
    TCueListDecode result;
    result.cues.resize(count);
    if (count > 0)
        std::memcpy(result.cues.data(), bytes.data(), bytes.size());
    // The lengths can be checked only once the bytes lie in records. One bad cue refuses the whole
    // list, and its number in the message counts from 1.
    for (std::size_t i = 0; i < count; ++i)
        if (!result.cues[i].fits())
            return refused(fileName,
                           "cue " + std::to_string(i + 1) + " has a text longer than its field.");
    return result;
}

TCueListDecode ReadCueListFile(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    TCueListDecode unreadable;
    unreadable.error = path + " cannot be read.";
    if (ec)
        return unreadable;
    // The size alone refuses a file that cannot be a list, before any of it is read.
    if (size % kCueRecordSize != 0)
        return refused(path, kNotWhole);
    // Checked before the buffer is allocated, which keeps it to at most 2048 records of 439 bytes,
    // 899072 bytes.
    if (size / kCueRecordSize > kMaxCues)
        return refused(path, tooMany(static_cast<std::size_t>(size / kCueRecordSize)));
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // The file may change after its size was taken: a shorter one fails the read, and a longer one
    // leaves a byte for peek to find. An empty file passes and gives an empty list.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof())
        return unreadable;
    return DecodeCueList(bytes, path);
}

std::string WriteCueListFile(const std::string& path, std::span<const CueRecord> cues) {
    const std::vector<std::byte> bytes = EncodeCueList(cues);
    const qy::platform::ReplaceResult r = qy::platform::replaceFile(path, bytes);
    if (r)
        return {};
    return "Not Saved: " + path + " could not be written (" + r.reason() + ").";
}
