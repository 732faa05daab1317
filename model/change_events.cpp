// The change scan: one raised flag per call, alternating between system and machine flags and
// rotating through flags and machines so that every source gets its turn.
#include "model/change_events.h"
#include "model/QYNModelU.h"
#include "model/model_access.h"

#include <algorithm>
#include <span>

namespace qy::model {

void raise(McnRecord& record, McnFlag f) {
    store(record.McnChange[f - 1], std::uint8_t{1});
}

void raise(SysFlag s) {
    store(sys().SysChange[s], std::uint8_t{1});
}

namespace {

constexpr int None = -1;

// One pass over a flag array whose flags are numbered first.., starting at the cursor; clears
// and returns the first raised flag (None when there is none). A cursor outside the numbers
// starts at first. The cursor ends past the flag examined last.
int scanFlags(std::span<std::uint8_t> flags, int& cursor, int first) {
    const int last = first + static_cast<int>(flags.size()) - 1;
    int c = cursor < first || cursor > last ? first : cursor;
    const int start = c;
    int result = None;
    do {
        std::uint8_t& f = flags[static_cast<std::size_t>(c - first)];
        if (load(f) == 1) {
            store(f, std::uint8_t{0});
            result = c;
        }
        c = c == last ? first : c + 1;
    } while (result == None && c != start);
    cursor = c;
    return result;
}

// The flag scan of one machine.
int scanMachineFlags(McnRecord& r) {
    int cursor = load(r.McnChangeCursor);
    const int f = scanFlags(r.McnChange, cursor, 1);
    store(r.McnChangeCursor, static_cast<std::uint8_t>(cursor));
    return f;
}

std::uint8_t systemScan() {
    SystemArea& s = sys();
    int cursor = load(s.SysScanCursor);
    const int f = scanFlags(s.SysChange, cursor, 0);
    store(s.SysScanCursor, static_cast<std::uint8_t>(cursor));
    return f == None ? 0 : static_cast<std::uint8_t>(0xF8 + f);
}

std::uint8_t machineScan() {
    SystemArea& s = sys();
    // The machines in the system, never past machine 35.
    const int last = std::clamp<int>(load(s.MaxMachine), MinMachine, MaxMachineNumber);
    int m = load(s.McnScanCursor);
    if (m < MinMachine || m > last)
        m = MinMachine;
    const int start = m;
    std::uint8_t result = 0;
    do {
        const int f = scanMachineFlags(*machine(m));
        if (f != None)
            result = static_cast<std::uint8_t>((m + 1) * 8 + f);
        m = m + 1 > last ? MinMachine : m + 1;
    } while (result == 0 && m != start);
    store(s.McnScanCursor, static_cast<std::int8_t>(m));
    return result;
}

} // namespace
} // namespace qy::model

using namespace qy::model;

extern "C" uint8_t getQY_LastChange(void) {
    SystemArea& s = sys();
    // Alternates 0 and 1 (a stray value from a model file counts by its lowest bit).
    const std::uint8_t toggle = (load(s.ScanToggle) & 1) ^ 1;
    store(s.ScanToggle, toggle);
    std::uint8_t result = 0;
    if (toggle == 1)
        result = systemScan();
    if (result == 0)
        result = machineScan();
    return result;
}
