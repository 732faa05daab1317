// The setup blocks of the shared model as the transfers read them. The model keeps each block's
// filled length (destination start + count of the last write) but does not export it, so the
// server's own block writes note each write here as they store a block; the request progress
// reads it right after the write.
#pragma once

#include "server/block_transfer.h"

#include <array>

namespace qy::server {

class ModelTransferBlocks : public TransferBlocks {
public:
    std::uint8_t reportedSize(SetupBlock block) override;
    BlockWrite lastWrite(SetupBlock block, std::int8_t machine) override;
    void read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
              std::span<std::uint8_t> out) override;

    // A block write of the server: its destination start and count. A machine outside -1..35 is
    // not noted.
    void noteBlockWritten(SetupBlock block, std::int8_t machine, std::uint8_t dstStart,
                          std::size_t count);

private:
    static constexpr int kMachines = 37; // -1..35
    BlockWrite* written(SetupBlock block, std::int8_t machine);

    std::uint32_t writes_ = 0;
    BlockWrite unit_;
    BlockWrite trackMap_;
    std::array<BlockWrite, kMachines> iface_{};
};

} // namespace qy::server
