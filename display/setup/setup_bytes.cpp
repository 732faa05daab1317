// Reads the unit and interface setup bytes from the model, writes a choice into the model and sends
// it, sends a whole block, and tells the server that setup has closed.
#include "display/setup/setup_bytes.h"

#include "model/QYNModelU.h"
#include "qynserver/QYNServer.h"

namespace qy::setup {

namespace {
// Valid byte indexes are 0 to 127. The arrays of the whole-block functions have the same length
// and must change with it.
constexpr std::uint8_t kBlockBytes = 128;
} // namespace

bool SetupMachineValid(std::int8_t machine) {
    return machine >= -1 && machine <= 35;
}

// Gives nothing for an index of 128 or more, or for an interface block of an invalid machine. The
// machine is ignored for the unit block.
std::optional<std::uint8_t> ReadSetupByte(TSetupBlock block, std::int8_t machine,
                                          std::uint8_t index) {
    if (index >= kBlockBytes || (block == TSetupBlock::IFace && !SetupMachineValid(machine)))
        return std::nullopt;
    std::uint8_t value = 0;
    // The model takes the address of a pointer to the bytes. When reading, the block index is the
    // first offset and the buffer's the second; when writing they change places.
    std::uint8_t* buffer = &value;
    if (block == TSetupBlock::IFace)
        getQY_McnIFaceData(machine, &buffer, index, 0, 1);
    else
        getQY_UnitData(&buffer, index, 0, 1);
    return value;
}

// Updates the model first and then sends the same byte to the server. Arguments out of range are
// dropped without a word to the caller.
void WriteSetupByte(TSetupBlock block, std::int8_t machine, std::uint8_t index,
                    std::uint8_t value) {
    if (index >= kBlockBytes || (block == TSetupBlock::IFace && !SetupMachineValid(machine)))
        return;
    const std::uint8_t* buffer = &value;
    if (block == TSetupBlock::IFace) {
        setQY_McnIFaceData(machine, &buffer, 0, index, 1);
        QYServer_Generic(GenericIFaceByte, machine, index, 0, &value, 1);
    } else {
        setQY_UnitData(&buffer, 0, index, 1);
        QYServer_Generic(GenericUnitByte, 0, index, 0, &value, 1);
    }
}

void SendSetupClosed() {
    QYServer_Generic(GenericSetupClosed, 0, 0, SetupClosedFormat, nullptr, 0);
}

// An invalid machine gives 128 zeros, which a caller cannot tell from a block that holds zeros.
std::array<std::uint8_t, 128> ReadSetupBlock(TSetupBlock block, std::int8_t machine) {
    std::array<std::uint8_t, 128> bytes{};
    std::uint8_t* buffer = bytes.data();
    if (block == TSetupBlock::Unit)
        getQY_UnitData(&buffer, 0, 0, kBlockBytes);
    else if (SetupMachineValid(machine))
        getQY_McnIFaceData(machine, &buffer, 0, 0, kBlockBytes);
    return bytes;
}

// The model's own figure; the block functions here move 128 bytes whatever it says.
std::uint8_t SetupBlockSize(TSetupBlock block) {
    return block == TSetupBlock::Unit ? getQY_UnitDataSize() : getQY_IFaceDataSize();
}

void SendSetupBlock(TSetupBlock block, std::int8_t machine,
                    const std::array<std::uint8_t, 128>& bytes) {
    const std::uint8_t* buffer = bytes.data();
    if (block == TSetupBlock::Unit) {
        // The model is filled first because the download call is handed no bytes, only the kind of
        // transfer and the machine.
        setQY_UnitData(&buffer, 0, 0, kBlockBytes);
        QYServer_DownloadData(TransferSendUnit, 0, 0);
    } else if (SetupMachineValid(machine)) {
        setQY_McnIFaceData(machine, &buffer, 0, 0, kBlockBytes);
        QYServer_DownloadData(TransferSendIFace, machine, 0);
    }
}

} // namespace qy::setup
