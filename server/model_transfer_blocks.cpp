// The setup blocks of the shared model as the transfers read them, with the last write into each
// block as the server made it.
#include "server/model_transfer_blocks.h"

#include "model/QYNModelU.h"
#include "server/unit_reply_parser.h"

#include <algorithm>

namespace qy::server {

std::uint8_t ModelTransferBlocks::reportedSize(SetupBlock block) {
    switch (block) {
    case SetupBlock::Unit:
        return getQY_UnitDataSize();
    case SetupBlock::Interface:
        return getQY_IFaceDataSize();
    case SetupBlock::TrackMap:
        return getQY_LogicalDataSize();
    }
    return 0;
}

// The machine number matters only for Interface, where -1..35 maps to index machine + 1: -1 uses
// iface_[0] and 35 uses iface_[36]. The check must precede the indexing. A null result makes
// lastWrite return a default BlockWrite and noteBlockWritten record nothing.
BlockWrite* ModelTransferBlocks::written(SetupBlock block, std::int8_t machine) {
    switch (block) {
    case SetupBlock::Unit:
        return &unit_;
    case SetupBlock::Interface:
        return IsValidMachine(machine) ? &iface_[machine + 1] : nullptr;
    case SetupBlock::TrackMap:
        return &trackMap_;
    }
    return nullptr;
}

BlockWrite ModelTransferBlocks::lastWrite(SetupBlock block, std::int8_t machine) {
    const BlockWrite* write = written(block, machine);
    return write ? *write : BlockWrite{};
}

void ModelTransferBlocks::read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
                               std::span<std::uint8_t> out) {
    std::uint8_t* buffer = out.data();
    // The getters take an 8-bit count, so out must hold at most 255 bytes; a span of 256 would
    // narrow to 0.
    const auto count = static_cast<std::uint8_t>(out.size());
    switch (block) {
    case SetupBlock::Unit:
        getQY_UnitData(&buffer, offset, 0, count);
        break;
    case SetupBlock::Interface:
        getQY_McnIFaceData(machine, &buffer, offset, 0, count);
        break;
    case SetupBlock::TrackMap:
        getQY_TrackMap(&buffer, offset, 0, count);
        break;
    }
}

void ModelTransferBlocks::noteBlockWritten(SetupBlock block, std::int8_t machine,
                                           std::uint8_t dstStart, std::size_t count) {
    // All blocks share the counter writes_, so repeating a write with the same start and count
    // still yields a different record. The count is capped at 255 before the addition, and the end
    // is kept in 16 bits because it can exceed a byte: start 200 with count 300 gives 455.
    if (BlockWrite* write = written(block, machine))
        *write = {++writes_, dstStart,
                  static_cast<std::uint16_t>(dstStart + std::min<std::size_t>(count, 0xFF))};
}

} // namespace qy::server
