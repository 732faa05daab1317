// Sends the streamer and keyboard packets of grid rows through the server and shows each cue packet
// in the status bar.
#include "display/cues/cue_sender.h"

#include <cstdio>

namespace {

// Reads cue cells from a grid row, has a packet builder turn them into bytes and passes the result
// to link_. The row functions return early for a number that is not a row, and send() transmits
// only when a packet was built. Status texts are set after sending, so a refused cue leaves the
// earlier text in place.
constexpr const char* kZeroTc = "00:00:00:00";

std::string hexByte(std::uint8_t b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

} // namespace

bool TCueSender::send(const std::optional<TCuePacket>& packet) {
    if (!packet)
        return false;
    link_.XmcCmd(*packet);
    return true;
}

bool TCueSender::sendvscue(int row, bool update) {
    if (!isRow(row))
        return false;
    const TCueGrid& g = list_.grid;
    // A cue whose star cell is "-" is kept from the streamer; sendkbdcue has no such test.
    if (g.Cell(cuecol::Star, row) == "-")
        return false;
    const std::string& name = g.Cell(cuecol::Name, row);
    const std::string& in = g.Cell(cuecol::In, row);
    const std::string out = list_.options.ViewOut ? g.Cell(cuecol::Out, row) : std::string();
    const auto packet = StreamerCuePacket(name, in, out, update, list_.Standard());
    if (!send(packet))
        return false;
    // Byte 2 is the command code, after the count and the group, so the text shows whether a
    // download or an update went out.
    list_.Status[2] = "0da3 " + hexByte((*packet)[2]) + " " + StreamerName(name) + " " + in;
    return true;
}

void TCueSender::sendvsinout(int row) {
    if (!isRow(row))
        return;
    // The two packets are independent: a refused In does not hold back the Out.
    send(StreamerInPacket(list_.grid.Cell(cuecol::In, row), list_.Standard()));
    send(StreamerOutPacket(list_.grid.Cell(cuecol::Out, row), list_.Standard()));
}

bool TCueSender::sendvsdelete(int row) {
    return isRow(row) && send(StreamerDeletePacket(list_.grid.Cell(cuecol::Name, row)));
}

bool TCueSender::sendkbdcue(int row, bool update) {
    // The row also indexes Cues, whose last record is kMaxCues, so a larger row must stop here.
    if (!isRow(row) || row > kMaxCues)
        return false;
    const TCueGrid& g = list_.grid;
    const std::string& name = g.Cell(cuecol::Name, row);
    const std::string& in = g.Cell(cuecol::In, row);
    const std::string out = list_.options.ViewOut ? g.Cell(cuecol::Out, row) : kZeroTc;
    const auto& bytes = Cues[static_cast<std::size_t>(row)].keyboardBytes;
    const auto packet = KeyboardCuePacket(name, in, out, bytes, update, list_.Standard());
    if (!send(packet))
        return false;
    list_.Status[3] = "0da0 " + hexByte((*packet)[2]) + " " + KeyboardName(name) + " " + in + " " +
                      (out.empty() ? kZeroTc : out);
    return true;
}

void TCueSender::sendclearlist() {
    link_.XmcCmd(ClearListPacket());
}

void TCueSender::EndOfDownload() {
    link_.XmcCmd(EndOfDownloadPacket());
}
