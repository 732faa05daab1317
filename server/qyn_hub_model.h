// The hub's model reads and writes on the shared model block (the model library's exports).
#pragma once

#include "server/hub_model.h"

namespace qy::server {

// Lets code written against HubModel work on the model library without calling its exports
// directly. Every override is a plain pass-through with no cached copy, so two reads in a row may
// differ if the model changes between them. The class is final, so it cannot be derived from.
class QynHubModel final : public HubModel {
public:
    std::int8_t getQY_Master() override;
    bool setQY_Master(std::int8_t m) override;
    std::int8_t getQY_SelectedMcn() override;
    std::uint8_t getQY_McnStandard(std::int8_t m) override;
    std::uint8_t getQY_McnTally(std::int8_t m) override;
    bool setQY_McnTally(std::int8_t m, std::uint8_t tally) override;
    std::uint32_t getQY_McnPosition(std::int8_t m) override;
    std::uint32_t getQY_McnPositionHMSF(std::int8_t m) override;
    std::uint8_t getQY_LastChange() override;
    std::uint8_t getQY_InternalChange() override;
    void setQY_InternalChange(std::uint8_t event) override;
    std::uint8_t getQY_Error() override;
    bool getQY_ZFrame() override;
    std::uint8_t getQY_SystemStatus() override;
    std::uint32_t getQY_MasterPosition() override;
};

} // namespace qy::server
