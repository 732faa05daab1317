// The setup blocks of the shared model as the transfers read them. The model keeps each block's
// filled length (destination start + count of the last write) but does not export it, so the
// server's own block writes note it here as they store a block; the request progress reads it
// right after the write.
#pragma once

#include "server/block_transfer.h"

#include <array>

namespace qy::server {

class ModelTransferBlocks : public TransferBlocks {
public:
    std::uint8_t reportedSize(SetupBlock block) override;
    std::uint8_t filledLength(SetupBlock block, std::int8_t machine) override;
    void read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
              std::span<std::uint8_t> out) override;

    // A block write of the server: destination start + count (modulo 256), as the model keeps it.
    // A machine outside -1..35 is not noted.
    void noteBlockWritten(SetupBlock block, std::int8_t machine, std::uint8_t dstStart,
                          std::size_t count);

private:
    static constexpr int kMachines = 37; // -1..35
    std::uint8_t unitLength_ = 0;
    std::uint8_t trackMapLength_ = 0;
    std::array<std::uint8_t, kMachines> ifaceLength_{};
};

} // namespace qy::server
