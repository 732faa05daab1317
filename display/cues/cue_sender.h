// The streamer and keyboard packets of grid rows, sent as raw unit frames through the server:
// the list's devices. Each cue packet also shows in its status bar panel.
#pragma once
#include "display/cues/cue_list.h"
#include "display/cues/cue_packets.h"

// Where the frames go (the client library's raw-frame call in the program).
class TCueLink {
public:
    virtual ~TCueLink() = default;
    virtual void XmcCmd(const TCuePacket& packet) = 0;
};

class TCueSender : public TCueDevices {
public:
    TCueSender(TCueList& list, TCueLink& link) : list_(list), link_(link) {}

    // Each returns whether a packet went out.
    bool sendvscue(int row, bool update);
    void sendvsinout(int row);
    bool sendvsdelete(int row);
    bool sendkbdcue(int row, bool update);
    void sendclearlist();

    void KeyboardCueUpdate(int row) override { sendkbdcue(row, true); }
    void KeyboardNewCue(int row) override { sendkbdcue(row, false); }
    void StreamerCueUpdate(int row) override { sendvscue(row, true); }
    void StreamerInOut(int row) override { sendvsinout(row); }
    void StreamerDelete(int row) override { sendvsdelete(row); }
    bool DownloadCue(int row, bool keyboard) override {
        return keyboard ? sendkbdcue(row, false) : sendvscue(row, false);
    }
    void ClearList() override { sendclearlist(); }
    void EndOfDownload() override;

private:
    bool send(const std::optional<TCuePacket>& packet);
    bool isRow(int row) const { return row >= 1 && row < list_.grid.RowCount(); }

    TCueList& list_;
    TCueLink& link_;
};
