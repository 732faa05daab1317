// The master display's model values, read from the shared model block.
#pragma once
#include "display/master/master_model.h"

// Holds no data of its own: each override goes straight to the model, so one reader can live as a
// plain member and be passed by reference to the refresh.
class QYNModelReader : public TMasterModel {
public:
    std::int8_t Master() const override;
    std::int8_t SelectedMcn() const override;
    std::int8_t MaxMachine() const override;
    bool McnIsSlow(std::int8_t m) const override;
    bool McnInLockedPlay(std::int8_t m) const override;
    std::uint8_t McnRecordState(std::int8_t m) const override;
    // Returned by value, so the caller's name stays as read when the model changes later.
    std::string McnIDName(std::int8_t m) const override;
    bool SystemLocked() const override;
    bool SystemIsLocating() const override;
    bool SystemInPlay() const override;
    bool SystemInLockedPlay() const override;
    bool SystemInRecord() const override;
    std::string ErrorText() const override;
    std::uint8_t RecordBank() const override;
    std::uint8_t LogicalDataSize() const override;
};
