// The rows of the Clients page: each slot's window, name and options as text.
#include "server/client_info.h"

#include <cstdio>

namespace qy::server {

namespace {

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*x", digits, value);
    return text;
}

} // namespace

std::vector<ClientInfoRow> ClientInfoRows(const ClientSlotsView& slots) {
    std::vector<ClientInfoRow> rows;
    rows.push_back({"Name", "Handle", "1", "2", "3", "4"});
    for (std::size_t slot = 0; slot < ClientSlotsView::kSlots; ++slot) {
        ClientInfoRow row;
        if (const auto client = slots.clientSlot(slot)) {
            row[0] = client->name;
            row[1] = hex(client->window, 8);
            for (std::size_t i = 0; i < client->options.size(); ++i)
                row[2 + i] = hex(client->options[i], 2);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace qy::server
