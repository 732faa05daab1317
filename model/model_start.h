// The model's start: the state a process gives the block it creates, and what a model file
// brings to such a block (the operator's values; what the unit reports comes from the unit).
#pragma once
#include "model/model_layout.h"

namespace qy::model {

// True when this process created the block: it found no other holder and zero-filled it. A
// process that joined a block another process held found it live.
extern bool blockCreated;

// A created block's start: every machine out of contact until its status arrives, and every
// change-flag cursor at its first flag.
void startCreatedBlock(ModelBlock& block);

// Copies the values the operator set (offsets, sync and record points, aliases with the device
// they belong to, setup blocks, the track map, bank length, wind limit) from a model file's
// image into the block. Everything else stays as it is: the unit reports it each run.
void takeOperatorValues(ModelBlock& block, const ModelBlock& image);

} // namespace qy::model
