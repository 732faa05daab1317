// The exported calls of libQYNServer.so; QYNServer.h says how each is encoded.
#include "qynserver/QYNServer.h"

#include "qynserver/server_link.h"
#include "qynserver/svm_messages.h"

#include <algorithm>
#include <span>

using namespace qy;

namespace {

// The exports give 0 where the server gave no answer.
int32_t sendCommand(std::uint32_t word, std::uint32_t value) {
    // A server that answers 0 and one that stays silent look the same to the caller.
    return qynserver::sendCommand(word, value).value_or(0);
}
int32_t sendCopyData(std::uint32_t word, std::span<const std::uint8_t> bytes,
                     winmsg::HWND from = 0) {
    return qynserver::sendCopyData(word, bytes, from).value_or(0);
}
int32_t sendText(std::uint32_t word, const char* text, winmsg::HWND from = 0) {
    return qynserver::sendText(word, text, from).value_or(0);
}

constexpr std::size_t kMachineArmingBytes = 15;
constexpr std::size_t kLogicalArmingBytes = 12;

std::uint8_t machineByte(int8_t m) {
    // Negative machines keep their two's-complement bits: -1 travels as 0xFF.
    return static_cast<std::uint8_t>(m);
}

std::uint32_t machineWord(int8_t m, std::uint8_t param) {
    // Machine 2 with param 5 gives 0x8B020500.
    return BuildCardinal(0x8B, machineByte(m), param, 0);
}

// A frame's CMD1, CMD2 and the data bytes that CMD1's low nibble counts.
std::span<const std::uint8_t> frameWithoutChecksum(const std::uint8_t* frame) {
    // The length comes from the frame itself: a CMD1 of 0x12 counts 2 data bytes, so 4 bytes are
    // sent, and at most 17. The caller's buffer must hold that many.
    return {frame, static_cast<std::size_t>((frame[0] & 0x0F) + 2)};
}

int32_t sendBytes(std::uint32_t word, const std::uint8_t* bytes, std::size_t n) {
    // Only a null pointer stops the send here; a valid pointer with n of 0 still goes out as an
    // empty record.
    return bytes ? sendCopyData(word, {bytes, n}) : 0;
}

} // namespace

extern "C" {

uint8_t QYServer_ConnectClient(uint32_t window, uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4) {
    return qynserver::connectClient(window, o1, o2, o3, o4).value_or(0);
}

int32_t QYServer_ClientName(uint32_t window, const char* name) {
    return sendText(BuildCardinal(0xFF, 0, 0, 0), name, window);
}

int32_t QYServer_DisconnectClient(uint32_t window) {
    return qynserver::sendToServer(SVM_DISCONNECT, window, 0).value_or(0);
}

int32_t QYServer_McnCommand(int8_t m, uint8_t c) {
    return sendCommand(machineWord(m, c), 0);
}

int32_t QYServer_McnCommandWithByteData(int8_t m, uint8_t c, uint8_t b) {
    return sendCommand(machineWord(m, c), b);
}

int32_t QYServer_McnCommandWithTCFrms(int8_t m, uint8_t c, int32_t frames) {
    // The sum is cut back to one byte, so a c of 250 wraps to 10 and does not spill into the
    // machine byte. Negative frames travel as their two's-complement bits.
    return sendCommand(machineWord(m, static_cast<uint8_t>(c + 16)),
                       static_cast<std::uint32_t>(frames));
}

int32_t QYServer_McnCommandWithTC(int8_t m, uint8_t c, const char* text) {
    return sendText(machineWord(m, static_cast<uint8_t>(c + 48)), text);
}

int32_t QYServer_Generic(uint8_t cmd, int8_t m, uint8_t p, uint8_t f, const uint8_t* data,
                         uint8_t len) {
    const std::uint32_t word = BuildCardinal(cmd, machineByte(m), p, f);
    // With len 0 the data pointer is never looked at and may be null.
    return len == 0 ? sendCommand(word, 0) : sendBytes(word, data, len);
}

int32_t QYServer_UploadData(uint8_t kind, int8_t m, uint32_t window) {
    return sendCommand(BuildCardinal(kind, machineByte(m), 0, 0), window);
}

int32_t QYServer_DownloadData(uint8_t kind, int8_t m, uint32_t window) {
    // The message is built exactly as for an upload, so only the caller's kind can set the two
    // apart.
    return QYServer_UploadData(kind, m, window);
}

int32_t XmcCmd(const uint8_t* frame) {
    // The null test has to come first, because frameWithoutChecksum reads frame[0] to find the
    // length.
    return frame ? sendCopyData(BuildCardinal(0xFE, 0, 0, 0), frameWithoutChecksum(frame)) : 0;
}

int32_t QYServer_MacroCommand(uint8_t code, uint8_t arg) {
    // Code 3 with arg 7 gives the value 0x03070000.
    return sendCommand(BuildCardinal(0xCB, 0, 0, 0), BuildCardinal(code, arg, 0, 0));
}

int32_t QYServer_McnTrackArming(int8_t m, const uint8_t* bytes, uint8_t n) {
    // An n of 20 sends 15 bytes, while a smaller n is sent as it is, without padding.
    return sendBytes(BuildCardinal(0x83, machineByte(m), 0, 0x16), bytes,
                     std::min<std::size_t>(n, kMachineArmingBytes));
}

int32_t QYServer_LogicalTrackArming(const uint8_t* bytes, uint8_t n) {
    return sendBytes(BuildCardinal(0x84, 0, 0, 0), bytes,
                     std::min<std::size_t>(n, kLogicalArmingBytes));
}

int32_t QYServer_SonyCommand(int8_t, const uint8_t* frame) {
    return XmcCmd(frame);
}

uint32_t BuildCardinal(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    // Each byte is widened to unsigned before shifting; a plain uint8_t would promote to signed
    // int, where 0x8B shifted by 24 reaches the sign bit.
    return (std::uint32_t{b1} << 24) | (std::uint32_t{b2} << 16) | (std::uint32_t{b3} << 8) | b4;
}

void SplitCardinal(uint32_t word, uint8_t* b1, uint8_t* b2, uint8_t* b3, uint8_t* b4) {
    // Null outputs are skipped, which lets the decoders below ask for just some of the bytes. The
    // cast keeps the low 8 bits, so the shifted words need no mask.
    const auto set = [](uint8_t* out, uint32_t v) {
        if (out)
            *out = static_cast<uint8_t>(v);
    };
    set(b1, word >> 24);
    set(b2, word >> 16);
    set(b3, word >> 8);
    set(b4, word);
}

void QYServer_DecodeFrameEdge_WParam(uint32_t w, int32_t* frames, uint8_t* b) {
    // The mask drops the top byte, so frames is never negative: 0x05000064 gives 100 frames and a
    // b of 5.
    if (frames)
        *frames = static_cast<int32_t>(w & 0xFFFFFF);
    SplitCardinal(w, b, nullptr, nullptr, nullptr);
}

void QYServer_DecodeFrameEdge_LParam(uint32_t l, uint8_t* error, uint8_t* status, uint8_t* event,
                                     uint8_t* spare) {
    // Arguments follow the word from its top byte down, so spare goes before event, unlike in the
    // parameter list: 0x01020304 gives error 1, status 2, spare 3 and event 4.
    SplitCardinal(l, error, status, spare, event);
}

} // extern "C"
