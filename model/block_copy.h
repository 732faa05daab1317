// The block copy rule of every block accessor: for i in 0..count-1,
// destination[dstStart + i] = source[srcStart + i], where one side is the caller's buffer
// (reached through the address of its pointer) and the other a field of the block. The field
// side is bounded: a copy stops at the field's end, so no other field is ever touched.
#pragma once
#include <cstdint>
#include <span>

namespace qy::model {

// Caller's buffer into the field. Returns whether any field byte differed from the byte
// written over it (every byte is compared and every byte copied).
bool copyIntoField(std::span<std::uint8_t> field, const std::uint8_t* const* source,
                   std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count);

// Field into the caller's buffer.
void copyOutOfField(std::span<const std::uint8_t> field, std::uint8_t* const* destination,
                    std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count);

// Zero bytes into the caller's buffer where copyOutOfField would have copied the field.
void zeroAsOutOfField(std::size_t fieldSize, std::uint8_t* const* destination,
                      std::uint8_t srcStart, std::uint8_t dstStart, std::uint8_t count);

} // namespace qy::model
