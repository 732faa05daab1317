// The block copy rule: copies into and out of a field of the block, stopped at the field's end.
#include "model/block_copy.h"

#include <algorithm>

namespace qy::model {

namespace {

// How many of count bytes fit in a field of fieldSize from fieldStart on.
std::size_t bounded(std::size_t fieldSize, std::size_t fieldStart, std::size_t count) {
    return fieldStart >= fieldSize ? 0 : std::min(count, fieldSize - fieldStart);
}

} // namespace

bool copyIntoField(std::span<std::uint8_t> field, const std::uint8_t* const* source,
                   std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count) {
    if (!source || !*source)
        return false;
    const std::uint8_t* from = *source + srcStart;
    bool changed = false;
    for (std::size_t i = 0, n = bounded(field.size(), dstStart, count); i < n; ++i) {
        std::uint8_t& to = field[dstStart + i];
        changed |= to != from[i];
        to = from[i];
    }
    return changed;
}

void copyOutOfField(std::span<const std::uint8_t> field, std::uint8_t* const* destination,
                    std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count) {
    if (!destination || !*destination)
        return;
    const std::size_t n = bounded(field.size(), srcStart, count);
    if (n > 0)
        std::copy_n(field.data() + srcStart, n, *destination + dstStart);
}

void zeroAsOutOfField(std::size_t fieldSize, std::uint8_t* const* destination,
                      std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count) {
    if (!destination || !*destination)
        return;
    std::fill_n(*destination + dstStart, bounded(fieldSize, srcStart, count), std::uint8_t{0});
}

} // namespace qy::model
