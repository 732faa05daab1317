// The model values the master display's refresh reads, behind one small interface so that the
// refresh logic can be driven by model states in tests. QYNModelReader reads the shared model.
#pragma once
#include <cstdint>
#include <string>

class TMasterModel {
public:
    virtual ~TMasterModel() = default;
    virtual std::int8_t Master() const = 0;
    virtual std::int8_t SelectedMcn() const = 0;
    virtual std::int8_t MaxMachine() const = 0;
    virtual bool McnIsSlow(std::int8_t m) const = 0;
    virtual bool McnInLockedPlay(std::int8_t m) const = 0;
    // 3 in record, 2 armed, 1 record enabled, 0 none.
    virtual std::uint8_t McnRecordState(std::int8_t m) const = 0;
    // The machine's display name (alias or identity name).
    virtual std::string McnIDName(std::int8_t m) const = 0;
    virtual bool SystemLocked() const = 0;
    virtual bool SystemIsLocating() const = 0;
    virtual bool SystemInPlay() const = 0;
    virtual bool SystemInLockedPlay() const = 0;
    virtual bool SystemInRecord() const = 0;
    // The text of the model's system error ("System OK", ...).
    virtual std::string ErrorText() const = 0;
    virtual std::uint8_t RecordBank() const = 0;
    // The size of the track map as the unit reported it; 0 until its version reply.
    virtual std::uint8_t LogicalDataSize() const = 0;
};
