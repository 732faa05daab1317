// The builders of the streamer and keyboard cue packets, with their names, BCD timecodes and frame
// counts.
#include "display/cues/cue_packets.h"

#include "display/cues/code_page.h"

#include "display/cues/cue_timecode.h"


namespace {

// Builds the byte packets for the streamer and the keyboard. Each cue builder first turns its
// timecode texts into bytes or frame counts and gives up with no packet if one is refused. It then
// collects the data, starting with a command code, and frame() puts the count and the device's
// group in front. Names are fitted to four characters by a separate rule for each device, so one
// cue can carry different names on the two.
constexpr std::uint8_t kStreamer = 0xA3, kKeyboard = 0xA0;
constexpr std::uint8_t kStreamerDownload = 0xDF, kStreamerUpdate = 0xE0, kStreamerIn = 0x04,
                       kStreamerOut = 0x05, kStreamerDelete = 0xDE, kKeyboardNew = 0xE3,
                       kKeyboardUpdate = 0xE2, kClearList = 0xC2, kEndOfDownload = 0xE1;
constexpr std::array<std::uint8_t, 4> kNoTimecode{};

// CMD1 (the data byte count), CMD2, then the data.
TCuePacket frame(std::uint8_t cmd2, const std::vector<std::uint8_t>& data) {
    // The count covers the command code and what follows it, not these two leading bytes. It has
    // to fit one byte; a full cue packet for either device has 13 data bytes, so it starts with
    // 0x0D.
    TCuePacket p{static_cast<std::uint8_t>(data.size()), cmd2};
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

void append(std::vector<std::uint8_t>& data, const std::string& text) {
    data.insert(data.end(), text.begin(), text.end());
}

template <std::size_t N>
void append(std::vector<std::uint8_t>& data, const std::array<std::uint8_t, N>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
}

// A valid timecode, or an empty one as zeros; nothing for any other text.
std::optional<std::array<std::uint8_t, 4>> optionalBcd(const std::string& text,
                                                       std::uint8_t standard) {
    // Only an empty text becomes zeros; a malformed one still yields no value, so a mistyped Out
    // stops the packet instead of passing as no Out.
    if (text.empty())
        return kNoTimecode;
    return BcdTimecode(text, standard);
}

std::optional<std::uint32_t> optionalFrames(const std::string& text, std::uint8_t standard) {
    if (text.empty())
        return 0u;
    if (!IsValidTimecode(text, standard))
        return std::nullopt;
    return CueFrames(text, standard);
}

void appendFrames(std::vector<std::uint8_t>& data, std::uint32_t frames) {
    // High byte first, and only the low 24 bits are kept: 0x012345 goes out as 01 23 45.
    data.push_back(static_cast<std::uint8_t>(frames >> 16));
    data.push_back(static_cast<std::uint8_t>(frames >> 8));
    data.push_back(static_cast<std::uint8_t>(frames));
}

} // namespace

std::string StreamerName(const std::string& name) {
    // The length is taken after conversion, because the converted bytes are what must fill the
    // four places.
    const std::string n = ToCodePage(name);
    switch (n.size()) {
    case 0:
        return "0000";
    case 1:
        return "  " + n + " ";
    case 2:
        return " " + n + " ";
    case 3:
        return n + " ";
    case 4:
        return n;
    default: // the four characters before the last one
        // A five-character "12345" gives "1234", and a six-character "ABCDEF" gives "BCDE".
        return n.substr(n.size() - 5, 4);
    }
}

std::string KeyboardName(const std::string& name) {
    const std::string n = ToCodePage(name);
    switch (n.size()) {
    case 0:
        return "0000";
    case 1:
        // Short names are filled with zeros here, where StreamerName uses spaces: "7" becomes "007
        // " here and "  7 " there.
        return "00" + n + " ";
    case 2:
        return "0" + n + " ";
    case 3:
        return n + " ";
    default:
        return n.substr(0, 4);
    }
}

std::optional<std::array<std::uint8_t, 4>> BcdTimecode(const std::string& text,
                                                       std::uint8_t standard) {
    if (!IsValidTimecode(text, standard))
        return std::nullopt;
    std::array<std::uint8_t, 4> bcd{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each pair of digits starts three characters after the last, which skips the separators.
        // The low four bits of an ASCII digit are its value, so "23" becomes 2 * 16 + 3 = 0x23.
        // The validity check above must come first, as nothing here checks length or digits.
        const auto high = static_cast<std::uint8_t>(text[3 * i] & 0x0F);
        const auto low = static_cast<std::uint8_t>(text[3 * i + 1] & 0x0F);
        bcd[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bcd;
}

std::optional<TCuePacket> StreamerCuePacket(const std::string& name, const std::string& in,
                                            const std::string& out, bool update,
                                            std::uint8_t standard) {
    const auto inBcd = BcdTimecode(in, standard);
    const auto outBcd = optionalBcd(out, standard);
    // In must be a valid timecode, while an empty Out has already become four zero bytes.
    if (!inBcd || !outBcd)
        return std::nullopt;
    std::vector<std::uint8_t> data{update ? kStreamerUpdate : kStreamerDownload};
    append(data, StreamerName(name));
    append(data, *inBcd);
    append(data, *outBcd);
    return frame(kStreamer, data);
}

std::optional<TCuePacket> StreamerInPacket(const std::string& in, std::uint8_t standard) {
    const auto bcd = BcdTimecode(in, standard);
    if (!bcd)
        return std::nullopt;
    std::vector<std::uint8_t> data{kStreamerIn};
    append(data, *bcd);
    return frame(kStreamer, data);
}

std::optional<TCuePacket> StreamerOutPacket(const std::string& out, std::uint8_t standard) {
    const auto bcd = optionalBcd(out, standard);
    if (!bcd)
        return std::nullopt;
    std::vector<std::uint8_t> data{kStreamerOut};
    append(data, *bcd);
    return frame(kStreamer, data);
}

std::optional<TCuePacket> StreamerDeletePacket(const std::string& name) {
    // Without this check StreamerName would turn the empty name into "0000", and a delete for that
    // name would go out.
    if (name.empty())
        return std::nullopt;
    std::vector<std::uint8_t> data{kStreamerDelete};
    append(data, StreamerName(name));
    return frame(kStreamer, data);
}

std::optional<TCuePacket> KeyboardCuePacket(const std::string& name, const std::string& in,
                                            const std::string& out,
                                            std::array<std::uint8_t, 2> keyboardBytes, bool update,
                                            std::uint8_t standard) {
    // CueFrames returns a plain number with no way to refuse a text here, so In is checked before
    // it is converted.
    if (!IsValidTimecode(in, standard))
        return std::nullopt;
    const auto outFrames = optionalFrames(out, standard);
    if (!outFrames)
        return std::nullopt;
    std::vector<std::uint8_t> data{update ? kKeyboardUpdate : kKeyboardNew};
    appendFrames(data, CueFrames(in, standard));
    appendFrames(data, *outFrames);
    append(data, KeyboardName(name));
    append(data, keyboardBytes);
    return frame(kKeyboard, data);
}

TCuePacket ClearListPacket() {
    // The code is the only data byte, so the whole packet is 01 A3 C2.
    return frame(kStreamer, {kClearList});
}

TCuePacket EndOfDownloadPacket() {
    return frame(kKeyboard, {kEndOfDownload});
}
