// Joins the main window to the serial link window at start-up, and the reply model that notes each
// setup block's filled length.
#include "server/server_link_wiring.h"

#include "server/main_window.h"

namespace qy::server {

void StartLinkThenShow(TQYServerF& window, Ts9f& s9f) {
    s9f.FormCreate(window.Settings().portNumber, [&window] { window.ApplyDisplayLines(); });
    // The port prompt runs its own event loop, so a shutdown can run inside FormCreate; going on
    // would show the window of a server that has already ended.
    if (window.ShutDown())
        return;
    if (s9f.link().portOpen())
        window.Settings().portNumber = static_cast<std::uint8_t>(s9f.link().portNumber());
    window.show();
}

void S9fLinkControl::applyDisplayLines(const DisplayLineState& state) {
    s9f_.link().ApplyDisplayLines(state.activeLow, state.dimLit, state.brightLit);
}

QString S9fLinkControl::linkStateText() const {
    const auto text = s9f_.link().LinkStateText();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

LinkProgress S9fLinkControl::progress() const {
    const SerialLink& link = s9f_.link();
    // Matched by position, so the order has to follow LinkProgress.
    return {link.portRun(), link.framesQueued(), link.framesTaken(), link.freshFrames(),
            link.portOpen()};
}

int S9fLinkControl::changePort() {
    // exec returns once the window is hidden, and OK opens the port before hiding it, so the
    // number read next is already the new one; without OK it is the link's number as it stands.
    s9f_.exec();
    return s9f_.link().portNumber();
}

void TransferNotingReplyModel::setQY_McnIFaceData(std::int8_t m, Bytes bytes, std::uint8_t dst) {
    // The base write comes first, so the block is noted as filled only after the model has been
    // given its bytes.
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
