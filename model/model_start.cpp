// The model's start: the created block's first state and the operator's values a model file
// brings to it.
#include "model/model_start.h"
#include "model/model_access.h"

namespace qy::model {

bool blockCreated = false;

namespace {

template <class T> void take(T& to, const T& from) {
    store(to, from);
}

template <class T, std::size_t N> void take(std::array<T, N>& to, const std::array<T, N>& from) {
    for (std::size_t i = 0; i < N; ++i)
        store(to[i], from[i]);
}

} // namespace

void startCreatedBlock(ModelBlock& block) {
    for (McnRecord& r : block.Machines) {
        store(r.McnChangeCursor, std::uint8_t{1});
        store(r.NoComms, std::uint8_t{1});
    }
}

void takeOperatorValues(ModelBlock& block, const ModelBlock& image) {
    for (std::size_t i = 0; i < block.Machines.size(); ++i) {
        McnRecord& to = block.Machines[i];
        const McnRecord& from = image.Machines[i];
        take(to.Offset, from.Offset);
        take(to.SubFrameOffset, from.SubFrameOffset);
        take(to.SyncPoint, from.SyncPoint);
        take(to.RecInPoint, from.RecInPoint);
        take(to.RecOutPoint, from.RecOutPoint);
        // The alias belongs to the device it was given for: a device of another type at the
        // machine's port empties it when the unit names it.
        take(to.SonyID, from.SonyID);
        take(to.Alias, from.Alias);
        take(to.IFaceData, from.IFaceData);
        take(to.IFaceDataLength, from.IFaceDataLength);
    }
    SystemArea& to = block.System;
    const SystemArea& from = image.System;
    take(to.UnitData, from.UnitData);
    take(to.UnitDataLength, from.UnitDataLength);
    take(to.TrackMap, from.TrackMap);
    take(to.TrackMapLength, from.TrackMapLength);
    take(to.RdyKeyLength, from.RdyKeyLength);
    take(to.WindMax, from.WindMax);
}

} // namespace qy::model
