#include "server/server_link_wiring.h"

namespace qy::server {

void S9fLinkControl::applyDisplayLines(const DisplayLineState& state) {
    s9f_.link().ApplyDisplayLines(state.activeLow, state.dimLit, state.brightLit);
}

QString S9fLinkControl::linkStateText() const {
    const auto text = s9f_.link().LinkStateText();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

int S9fLinkControl::changePort() {
    s9f_.exec();
    return s9f_.link().portNumber();
}

void TransferNotingReplyModel::setQY_McnIFaceData(std::int8_t m, Bytes bytes, std::uint8_t dst) {
    QynReplyModel::setQY_McnIFaceData(m, bytes, dst);
    blocks_.noteBlockWritten(SetupBlock::Interface, m, dst, bytes.size());
}

void TransferNotingReplyModel::setQY_UnitData(Bytes bytes, std::uint8_t dst) {
    QynReplyModel::setQY_UnitData(bytes, dst);
    blocks_.noteBlockWritten(SetupBlock::Unit, 0, dst, bytes.size());
}

void TransferNotingReplyModel::setQY_TrackMap(Bytes bytes, std::uint8_t dst) {
    QynReplyModel::setQY_TrackMap(bytes, dst);
    blocks_.noteBlockWritten(SetupBlock::TrackMap, 0, dst, bytes.size());
}

} // namespace qy::server
