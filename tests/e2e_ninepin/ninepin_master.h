#pragma once
// An independent 9-pin master for tests: a pseudo-terminal linked into the port map as "COMn"
// (the slave side is what the display program opens), that writes checksummed commands and
// reads the (CMD1 & 0x0F) + 3 bytes of each reply.

#include "platform/portmap.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <span>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace qy::e2e {

using Bytes = std::vector<std::uint8_t>;

// Bytes as hexadecimal text, "10 01 11".
inline std::string hex(std::span<const std::uint8_t> bytes) {
    std::string s;
    for (auto b : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%s%.2X", s.empty() ? "" : " ", b);
        s += h;
    }
    return s;
}

class NinePinMaster {
public:
    explicit NinePinMaster(int com) {
        // Neither end is inherited by the programs the test starts, so that closing them here
        // takes the line away.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("pseudo-terminal");
        const char* name = ::ptsname(master_);
        if (!name)
            throw std::runtime_error("pseudo-terminal name");
        // The slave stays open in raw mode, so the line neither echoes nor hangs up.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0)
            throw std::runtime_error("pseudo-terminal slave");
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        link_ = platform::ensureComDir() + "/" + platform::comName(com);
        ::unlink(link_.c_str());
        if (::symlink(name, link_.c_str()) != 0)
            throw std::runtime_error("port map link");
    }
    ~NinePinMaster() {
        ::unlink(link_.c_str());
        ::close(slave_);
        ::close(master_);
    }
    NinePinMaster(const NinePinMaster&) = delete;
    NinePinMaster& operator=(const NinePinMaster&) = delete;

    static Bytes sealed(Bytes frame) {
        std::uint8_t sum = 0;
        for (auto b : frame)
            sum = static_cast<std::uint8_t>(sum + b);
        frame.push_back(sum);
        return frame;
    }
    static bool checksumOk(const Bytes& reply) {
        if (reply.size() < 3)
            return false;
        return sealed(Bytes(reply.begin(), reply.end() - 1)) == reply;
    }

    void write(const Bytes& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto n = ::write(master_, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                throw std::runtime_error("write to the pseudo-terminal");
            at += static_cast<std::size_t>(n);
        }
    }
    // Drops whatever is waiting.
    void drain() {
        std::uint8_t b[256];
        while (readable(std::chrono::milliseconds(0)) && ::read(master_, b, sizeof b) > 0) {
        }
    }
    // One reply: its first byte tells its length. Empty when none comes within the limit.
    Bytes readReply(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        Bytes reply;
        std::size_t want = 1;
        while (reply.size() < want) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() < 0 || !readable(left))
                return {};
            std::uint8_t b[32];
            const auto n = ::read(master_, b, want - reply.size());
            if (n <= 0)
                return {};
            reply.insert(reply.end(), b, b + n);
            if (reply.size() >= 1)
                want = (reply[0] & 0x0Fu) + 3u;
        }
        return reply;
    }
    // Sends the frame with its checksum and reads the reply. The limit is generous: a reply that
    // came after a shorter one would be read as the answer to the next command.
    Bytes exchange(const Bytes& frame, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        write(sealed(frame));
        return readReply(limit);
    }

private:
    bool readable(std::chrono::milliseconds limit) {
        pollfd p{master_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & POLLIN);
    }

    int master_ = -1;
    int slave_ = -1;
    std::string link_;
};

// The shipped defaults file with the 9-pin port open on COMn, standing for the given machine.
inline std::string ninePinDefaults(const std::string& shipped, int com, int target) {
    std::string out;
    std::size_t at = 0;
    while (at < shipped.size()) {
        std::size_t end = shipped.find('\n', at);
        if (end == std::string::npos)
            end = shipped.size();
        std::string line = shipped.substr(at, end - at);
        if (line.starts_with("s9inopen="))
            line = "s9inopen=1";
        else if (line.starts_with("S9inport="))
            line = "S9inport=" + std::to_string(com);
        else if (line.starts_with("s9inid="))
            line = "s9inid=" + std::to_string(target);
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

} // namespace qy::e2e
