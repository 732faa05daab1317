// The unit's setup bytes as the setup windows edit them: read from the model, and a choice
// written into the model first and then sent to the unit through the server.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace qy::setup {

// The unit setup block, or the interface setup block of one machine.
enum class TSetupBlock { Unit, IFace };

inline constexpr std::uint8_t GenericUnitByte = 128;    // write one unit-data byte
inline constexpr std::uint8_t GenericIFaceByte = 129;   // write one interface-data byte
inline constexpr std::uint8_t GenericSetupClosed = 143; // a setup window was closed
inline constexpr std::uint8_t SetupClosedFormat = 32;
inline constexpr std::uint8_t TransferSendUnit = 240;  // the whole unit block to the unit
inline constexpr std::uint8_t TransferSendIFace = 241; // a machine's interface block

// A machine of the model (-1 the generator to 35), whose interface block exists.
bool SetupMachineValid(std::int8_t machine);

// The stored byte; nothing for an index past the block or a machine outside the model.
std::optional<std::uint8_t> ReadSetupByte(TSetupBlock block, std::int8_t machine,
                                          std::uint8_t index);
// Writes the byte into the model and sends it to the unit; nothing happens for an index past
// the block or a machine outside the model.
void WriteSetupByte(TSetupBlock block, std::int8_t machine, std::uint8_t index, std::uint8_t value);
// Tells the server that a setup window was closed.
void SendSetupClosed();

// The whole block and the size figure the unit gave for it.
std::array<std::uint8_t, 128> ReadSetupBlock(TSetupBlock block, std::int8_t machine);
std::uint8_t SetupBlockSize(TSetupBlock block);
// Writes a whole block into the model and has the server send it to the unit in its chunks.
void SendSetupBlock(TSetupBlock block, std::int8_t machine,
                    const std::array<std::uint8_t, 128>& bytes);

} // namespace qy::setup
