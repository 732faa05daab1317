#pragma once
// Test helper: the wire bytes of a frame given without its checksum.

#include "model/link_frame.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qy::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes withChecksum(Bytes bytes) {
    bytes.push_back(LinkFrame::checksum(bytes));
    return bytes;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace qy::test
