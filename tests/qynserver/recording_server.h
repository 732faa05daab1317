#pragma once
// A recording server window in the test process, registered under the server's class: it keeps
// every message the client library sends it and answers each with `answer`.
#include "platform/winmsg/winmsg.h"
#include "qynserver/svm_messages.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace recording {

using qy::SVM_COMMAND;
using qy::WM_COPYDATA;
namespace winmsg = qy::winmsg;
using winmsg::HWND;

struct Received {
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    std::optional<std::uint32_t> dwData; // set for copy-data
    std::vector<std::uint8_t> bytes;

    bool operator==(const Received&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Received& r) {
    os << std::hex << "msg " << r.msg << " w " << r.wParam << " l " << r.lParam;
    if (r.dwData)
        os << " tag " << *r.dwData;
    for (auto b : r.bytes)
        os << ' ' << int(b);
    return os;
}

inline Received command(std::uint32_t word, std::uint32_t value) {
    return {SVM_COMMAND, word, value, std::nullopt, {}};
}
inline Received copyData(std::uint32_t word, std::vector<std::uint8_t> bytes,
                         std::uint32_t from = 0) {
    return {WM_COPYDATA, from, 0, word, std::move(bytes)};
}
inline std::vector<std::uint8_t> textBytes(const std::string& s) {
    std::vector<std::uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// A recording server window in this process, registered under the server's class.
class RecordingServer : public ::testing::Test {
protected:
    void SetUp() override {
        server = winmsg::createWindow(
            [this](const winmsg::Message& m) -> std::int32_t {
                Received r{m.msg, m.wParam, m.lParam, std::nullopt, {}};
                if (m.copyData) {
                    r.dwData = m.copyData->dwData;
                    r.bytes.assign(m.copyData->bytes.begin(), m.copyData->bytes.end());
                }
                received.push_back(r);
                return answer;
            },
            qy::kServerWindowClass);
    }
    void TearDown() override { winmsg::destroyWindow(server); }

    HWND server = 0;
    std::int32_t answer = 1;
    std::vector<Received> received;
};

} // namespace recording
