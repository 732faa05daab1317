// Delivers the client library's messages, commands, copy-data and texts to the server's main
// window, each call waiting on the server for at most one frame.
#include "qynserver/server_link.h"

#include "platform/winmsg/winmsg.h"
#include "qynserver/svm_messages.h"

#include <array>
#include <cstring>

namespace qy::qynserver {

namespace {

using winmsg::Endpoint;

Endpoint::Deadline callDeadline() {
    return std::chrono::steady_clock::now() + kServerAnswerWait;
}

// Finds the server's window and sends it one message, both within one call's wait.
template <typename Send> std::optional<std::int32_t> toServer(Send send) {
    const auto deadline = callDeadline();
    const winmsg::HWND server = Endpoint::process().findWindowUntil(kServerWindowClass, deadline);
    if (!server)
        return std::nullopt;
    const winmsg::SendResult sent = send(Endpoint::process(), server, deadline);
    return sent.answered() ? std::optional(sent.result) : std::nullopt;
}

} // namespace

winmsg::HWND serverWindow() {
    return Endpoint::process().findWindowUntil(kServerWindowClass, callDeadline());
}

std::optional<std::int32_t> sendToServer(std::uint32_t msg, std::uint32_t wParam,
                                         std::uint32_t lParam) {
    return toServer([&](Endpoint& endpoint, winmsg::HWND server, Endpoint::Deadline deadline) {
        return endpoint.sendMessageUntil(server, msg, wParam, lParam, deadline);
    });
}

std::optional<std::int32_t> sendCommand(std::uint32_t word, std::uint32_t value) {
    return sendToServer(SVM_COMMAND, word, value);
}

std::optional<std::int32_t> sendCopyData(std::uint32_t word, std::span<const std::uint8_t> bytes,
                                         winmsg::HWND from) {
    return toServer([&](Endpoint& endpoint, winmsg::HWND server, Endpoint::Deadline deadline) {
        return endpoint.sendCopyDataUntil(server, from, word, bytes, deadline);
    });
}

std::optional<std::int32_t> sendText(std::uint32_t word, const char* text, winmsg::HWND from) {
    if (!text)
        return std::nullopt;
    // The server hands a record's byte count on as one byte: text and zero fit in 255 bytes.
    std::array<std::uint8_t, 255> buffer{}; // zero-filled: the text's zero is always there
    const std::size_t length = strnlen(text, buffer.size() - 1);
    std::memcpy(buffer.data(), text, length);
    return sendCopyData(word, std::span(buffer.data(), length + 1), from);
}

std::optional<std::uint8_t> connectClient(winmsg::HWND window, std::uint8_t o1, std::uint8_t o2,
                                          std::uint8_t o3, std::uint8_t o4) {
    const auto answer = sendToServer(SVM_CONNECT, window, BuildCardinal(o1, o2, o3, o4));
    return answer ? std::optional(static_cast<std::uint8_t>(*answer)) : std::nullopt;
}

} // namespace qy::qynserver
