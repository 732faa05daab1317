// The setup blocks of the shared model as the transfers read them, with the filled length of each
// block as the server last wrote it.
#include "server/model_transfer_blocks.h"

#include "model/QYNModelU.h"
#include "server/unit_reply_parser.h"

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

std::uint8_t ModelTransferBlocks::filledLength(SetupBlock block, std::int8_t machine) {
    switch (block) {
    case SetupBlock::Unit:
        return unitLength_;
    case SetupBlock::Interface:
        return IsValidMachine(machine) ? ifaceLength_[machine + 1] : 0;
    case SetupBlock::TrackMap:
        return trackMapLength_;
    }
    return 0;
}

void ModelTransferBlocks::read(SetupBlock block, std::int8_t machine, std::uint8_t offset,
                               std::span<std::uint8_t> out) {
    std::uint8_t* buffer = out.data();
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
    const auto length = static_cast<std::uint8_t>(dstStart + count);
    switch (block) {
    case SetupBlock::Unit:
        unitLength_ = length;
        break;
    case SetupBlock::Interface:
        if (IsValidMachine(machine))
            ifaceLength_[machine + 1] = length;
        break;
    case SetupBlock::TrackMap:
        trackMapLength_ = length;
        break;
    }
}

} // namespace qy::server
