// The model reads and writes of the client command processor and the client hub. The server
// forwards them to the model library's exports (QynHubModel); tests use a plain fake.
#pragma once

#include <cstdint>

namespace qy::server {

class HubModel {
public:
    virtual ~HubModel() = default;

    virtual std::int8_t getQY_Master() = 0;
    virtual bool setQY_Master(std::int8_t m) = 0;
    virtual std::int8_t getQY_SelectedMcn() = 0;
    virtual std::uint8_t getQY_McnStandard(std::int8_t m) = 0;
    virtual std::uint8_t getQY_McnTally(std::int8_t m) = 0;
    virtual bool setQY_McnTally(std::int8_t m, std::uint8_t tally) = 0;
    virtual std::uint32_t getQY_McnPosition(std::int8_t m) = 0;
    virtual std::uint32_t getQY_McnPositionHMSF(std::int8_t m) = 0;

    // Drains one change event (0: none pending).
    virtual std::uint8_t getQY_LastChange() = 0;
    // Reads and clears the server's own change event.
    virtual std::uint8_t getQY_InternalChange() = 0;
    virtual void setQY_InternalChange(std::uint8_t event) = 0;

    virtual std::uint8_t getQY_Error() = 0;
    virtual bool getQY_ZFrame() = 0;
    virtual std::uint8_t getQY_SystemStatus() = 0;
    virtual std::uint32_t getQY_MasterPosition() = 0;
};

} // namespace qy::server
