// Delivers the client library's messages, commands, copy-data and texts to the server's main
// window.
#include "qynserver/server_link.h"

#include "platform/winmsg/winmsg.h"
#include "qynserver/svm_messages.h"

#include <array>
#include <cstring>

namespace qy::qynserver {

std::int32_t sendToServer(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) {
    const winmsg::HWND server = winmsg::findWindow(kServerWindowClass);
    return server ? winmsg::sendMessage(server, msg, wParam, lParam) : 0;
}

std::int32_t sendCommand(std::uint32_t word, std::uint32_t value) {
    return sendToServer(SVM_COMMAND, word, value);
}

std::int32_t sendCopyData(std::uint32_t word, std::span<const std::uint8_t> bytes,
                          winmsg::HWND from) {
    const winmsg::HWND server = winmsg::findWindow(kServerWindowClass);
    return server ? winmsg::sendCopyData(server, from, word, bytes) : 0;
}

std::int32_t sendText(std::uint32_t word, const char* text, winmsg::HWND from) {
    if (!text)
        return 0;
    // The server hands a record's byte count on as one byte: text and zero fit in 255 bytes.
    std::array<std::uint8_t, 255> buffer{}; // zero-filled: the text's zero is always there
    const std::size_t length = strnlen(text, buffer.size() - 1);
    std::memcpy(buffer.data(), text, length);
    return sendCopyData(word, std::span(buffer.data(), length + 1), from);
}

} // namespace qy::qynserver
