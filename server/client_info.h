// The Clients page's view of the hub's eight client slots: read-only, so the page shows the
// slots without owning or changing them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qy::server {

struct ClientSlotInfo {
    std::string name;
    std::uint32_t window = 0;
    std::array<std::uint8_t, 4> options{}; // mode, format, macro keys, spare
};

class ClientSlotsView {
public:
    static constexpr std::size_t kSlots = 8;
    virtual ~ClientSlotsView() = default;
    // The slot's client; nothing for a free slot.
    virtual std::optional<ClientSlotInfo> clientSlot(std::size_t slot) const = 0;
};

// The grid's text: a header row "Name", "Handle", "1".."4", then one row per slot with the
// name, the window as "%.8x" and each option as "%.2x"; a free slot's row is blank.
using ClientInfoRow = std::array<std::string, 6>;
std::vector<ClientInfoRow> ClientInfoRows(const ClientSlotsView& slots);

} // namespace qy::server
