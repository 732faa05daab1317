// Text results handed to callers: length-prefixed (a length byte and the characters, into a
// 256-byte result buffer) or zero-terminated (into the caller's buffer).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace qy::model {

inline void writeLengthPrefixed(std::uint8_t* result, std::string_view text) {
    if (!result)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    result[0] = static_cast<std::uint8_t>(n);
    std::copy_n(text.data(), n, result + 1);
}

inline void writeZeroTerminated(char* buffer, std::string_view text) {
    if (!buffer)
        return;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
}

} // namespace qy::model
