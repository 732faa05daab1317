// Raising the change flags that getQY_LastChange drains. A setter only ever sets a flag;
// only the change scan clears one.
#pragma once
#include "model/model_layout.h"

namespace qy::model {

// Machine flags (1..7).
enum McnFlag : int {
    McnStatusFlag = 1,   // transport and status
    McnOffsetFlag = 2,   // offsets and arming
    McnIdentityFlag = 3, // identity and configuration
    McnRecPointFlag = 4, // record points
};

// System flags (0..6); event 0xF8 + flag.
enum SysFlag : int {
    SysMasterFlag = 0,
    SysSelectedFlag = 1,
    SysRecordBankFlag = 2,
    SysConfigFlag = 3,
    SysTrackMapFlag = 4,
    SysLogicalFlag = 5,
    SysLoopFlag = 6,
};

void raise(McnRecord& record, McnFlag f);
void raise(SysFlag s);

} // namespace qy::model
