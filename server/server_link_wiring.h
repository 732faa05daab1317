// Joins the main window to the serial link window: the link as the main window's LinkControl,
// and the reply parser's model writes noting each setup block's filled length for the
// transfers.
#pragma once

#include "server/model_transfer_blocks.h"
#include "server/qyn_reply_model.h"
#include "server/serial_link_window.h"
#include "server/server_parts.h"

namespace qy::server {

class TQYServerF;

// Start-up of the serial link window after the main window's FormCreate: opens the recorded port
// (number 0: the port's own prompt, so the prompt comes before the main window is shown), lets
// the settings record take the port that is open now (a recorded port that does not open keeps
// its number), applies the display lines and then shows the main window. Nothing more happens
// when the server was ended while the prompt was open.
void StartLinkThenShow(TQYServerF& window, Ts9f& s9f);

class S9fLinkControl : public LinkControl {
public:
    explicit S9fLinkControl(Ts9f& s9f) : s9f_(s9f) {}
    int portNumber() const override { return s9f_.link().portNumber(); }
    void closePort() override { s9f_.link().ClosePort(); }
    void applyDisplayLines(const DisplayLineState& state) override;
    int linkState() const override { return s9f_.link().linkState(); }
    QString linkStateText() const override;
    int changePort() override;
    int selectPort() override { return s9f_.link().OpenPortNumber(0); }
    LinkProgress progress() const override;
    bool drainOutput() override { return s9f_.link().DrainOutput(); }

private:
    Ts9f& s9f_;
};

class TransferNotingReplyModel : public QynReplyModel {
public:
    explicit TransferNotingReplyModel(ModelTransferBlocks& blocks) : blocks_(blocks) {}
    void setQY_McnIFaceData(std::int8_t m, Bytes bytes, std::uint8_t dst) override;
    void setQY_UnitData(Bytes bytes, std::uint8_t dst) override;
    void setQY_TrackMap(Bytes bytes, std::uint8_t dst) override;

private:
    ModelTransferBlocks& blocks_;
};

} // namespace qy::server
