// unitsim: a simulated control unit on a pseudo-terminal, for tests and for trying the system
// without hardware. It links the pseudo-terminal into the port map as "COMn", prints
// "COMn <device>" when ready, and runs until SIGTERM or SIGINT. SIGUSR1 toggles silence; SIGUSR2
// makes the port vanish for a while, as an unplugged adapter does.

#include "platform/portmap.h"
#include "tools/unitsim/line_noise.h"
#include "tools/unitsim/sim_unit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono;
using qy::LinkFrame;

namespace {

volatile std::sig_atomic_t quit = 0;
volatile std::sig_atomic_t toggleSilence = 0;
volatile std::sig_atomic_t vanishNow = 0;

struct Options {
    int com = 9;
    int machines = 4;
    int rate = 25;
    bool silent = false;
    bool noSync = false;
    bool split = false;
    bool stray = false;
    bool badChecksum = false;
    bool burst = false;
    bool noise = false;
    bool logReceived = false;
    bool input = false;
    bool stamp = false;
    int junk = 0;
    int loseOffset = -1;
    int loseAnswers = 0;
    int vanishAtChunk = -1;
    int vanishMs = 2500;
};

void usage() {
    std::fputs(
        "usage: unitsim [--com N] [--machines K] [--rate 25|30] [--silent] [--no-sync]\n"
        "               [--split] [--stray] [--bad-checksum] [--burst] [--noise] [--log]\n"
        "               [--stamp] [--input] [--junk K] [--lose-reply-chunk OFFSET N]\n"
        "               [--vanish-at-chunk OFFSET] [--vanish-ms MS]\n"
        "  --com N          register as COMn in the port map folder (default 9)\n"
        "  --machines K     machines 1..K besides the generator (default 4, at most 35)\n"
        "  --rate R         system-status frames a second, 25 or 30 (default 25)\n"
        "  --silent         send nothing (SIGUSR1 toggles this while running)\n"
        "  --no-sync        send no system-status frames\n"
        "  --split          write every frame in two parts\n"
        "  --stray          put a stray byte before every 10th frame\n"
        "  --bad-checksum   spoil the checksum of every 10th frame\n"
        "  --burst          hand the bytes over in deliveries of 56 bytes and more, as a USB\n"
        "                   adapter hands over what the line carried in its latency time\n"
        "  --noise          put a run of 28 bytes of line noise before every 10th frame\n"
        "  --junk K         put 1 to K random bytes before every frame, drawn freely: now and\n"
        "                   then they pass for the start of a frame and swallow the next one\n"
        "  --lose-reply-chunk OFFSET N\n"
        "                   leave the chunk at OFFSET out of the next N answers to block\n"
        "                   requests, as line noise that swallowed it would\n"
        "  --vanish-at-chunk OFFSET\n"
        "                   once a setup-block chunk at OFFSET arrives, take nothing more in,\n"
        "                   and three video frames later let the port vanish (SIGUSR2 does\n"
        "                   it at once): \"GONE\" is printed, and \"BACK COMn <device>\" when\n"
        "                   it is back on a new pseudo-terminal after the vanish time\n"
        "  --vanish-ms MS   how long the port stays away (default 2500)\n"
        "  --log            print \"RX <bytes in hex>\" for every frame received\n"
        "  --stamp          print \"S <master position> <ns>\" as each system-status frame is\n"
        "                   written: the position in hexadecimal, the monotonic clock's time\n"
        "  --input          read the operator's actions from standard input, one a line:\n"
        "                   \"key b1 .. b7\" (a key of the unit's keyboard, decimal bytes),\n"
        "                   \"loop <152|153|154> <n> <in> <out> <number>\" (a loop command,\n"
        "                   In and Out in frames, a number of 4 characters)\n",
        stderr);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto number = [&](int lo, int hi, int& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || v < lo || v > hi)
                return false;
            out = static_cast<int>(v);
            return true;
        };
        bool ok = true;
        if (a == "--com")
            ok = number(1, 255, o.com);
        else if (a == "--machines")
            ok = number(0, qy::unitsim::SimUnit::MaxMachines, o.machines);
        else if (a == "--rate")
            ok = number(25, 30, o.rate) && (o.rate == 25 || o.rate == 30);
        else if (a == "--silent")
            o.silent = true;
        else if (a == "--no-sync")
            o.noSync = true;
        else if (a == "--split")
            o.split = true;
        else if (a == "--stray")
            o.stray = true;
        else if (a == "--bad-checksum")
            o.badChecksum = true;
        else if (a == "--burst")
            o.burst = true;
        else if (a == "--noise")
            o.noise = true;
        else if (a == "--log")
            o.logReceived = true;
        else if (a == "--input")
            o.input = true;
        else if (a == "--stamp")
            o.stamp = true;
        else if (a == "--junk")
            ok = number(1, 28, o.junk);
        else if (a == "--lose-reply-chunk")
            ok = number(0, 255, o.loseOffset) && number(1, 1000, o.loseAnswers);
        else if (a == "--vanish-at-chunk")
            ok = number(0, 255, o.vanishAtChunk);
        else if (a == "--vanish-ms")
            ok = number(0, 60000, o.vanishMs);
        else
            ok = false;
        if (!ok)
            return false;
    }
    return true;
}

void writeAll(int fd, const std::uint8_t* bytes, std::size_t n) {
    // Bytes the far side cannot take (nobody reading, buffer full) are dropped, as a line would.
    while (n > 0) {
        const auto w = ::write(fd, bytes, n);
        if (w <= 0)
            return;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
}

// The pseudo-terminal: master for us, slave linked into the port map and kept open in raw mode
// so the line discipline neither echoes nor hangs up between the server's opens.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string device;
    std::string link;

    bool open(int com) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        const char* name = ptsname(master);
        if (!name)
            return false;
        device = name;
        slave = ::open(name, O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        link = qy::platform::ensureComDir() + "/" + qy::platform::comName(com);
        ::unlink(link.c_str());
        return ::symlink(device.c_str(), link.c_str()) == 0;
    }
    // The port goes away: its link and both ends of the pseudo-terminal.
    void close() {
        if (!link.empty())
            ::unlink(link.c_str());
        link.clear();
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
        slave = master = -1;
    }
    bool isOpen() const { return master >= 0; }
    ~Pty() { close(); }
};

// The offset of a setup-block chunk from the server (0x80 and 0x82: offset first; 0x81: after
// the machine); -1 for any other frame.
int chunkOffset(const LinkFrame& frame) {
    if (frame.group() != 0 || frame.cmd2() != 0xA0 || frame.dataCount() < 2)
        return -1;
    switch (frame[2]) {
    case 0x80:
    case 0x82:
        return frame[3];
    case 0x81:
        return frame.dataCount() >= 3 ? frame[4] : -1;
    default:
        return -1;
    }
}

// One line for a received frame: "RX" and its bytes with the checksum, in hexadecimal.
void logFrame(const LinkFrame& frame) {
    std::string line = "RX";
    for (std::uint8_t b : frame.wire()) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %.2X", b);
        line += hex;
    }
    std::puts(line.c_str());
    std::fflush(stdout);
}

// One line of standard input as the operator's action on the unit; false when it means nothing.
bool operatorAction(qy::unitsim::SimUnit& unit, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "key") {
        std::array<std::uint8_t, 7> bytes{};
        for (auto& b : bytes) {
            unsigned v = 0;
            if (!(in >> v) || v > 255)
                return false;
            b = static_cast<std::uint8_t>(v);
        }
        unit.pressKey(bytes);
        return true;
    }
    if (verb == "loop") {
        unsigned command = 0, n = 0;
        std::uint32_t loopIn = 0, loopOut = 0;
        std::string number;
        if (!(in >> command >> n >> loopIn >> loopOut >> number) || command < 152 ||
            command > 154 || n > 255 || number.size() != 4)
            return false;
        std::array<std::uint8_t, 4> digits{};
        std::copy_n(number.begin(), 4, digits.begin());
        unit.reportLoop(static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(n),
                        loopIn & 0xFFFFFF, loopOut & 0xFFFFFF, digits);
        return true;
    }
    return false;
}

// For measuring the way of a status frame to the clients: the frame's master position and the
// moment it is written, on the monotonic clock that other processes read too.
void stampSystemStatus(const LinkFrame& frame, steady_clock::time_point written) {
    if (frame.cmd2() != 0xA0 || frame.dataCount() < 5 || frame[2] != 0x80)
        return;
    const unsigned position =
        static_cast<unsigned>(frame[4]) << 16 | static_cast<unsigned>(frame[5]) << 8 | frame[6];
    const auto ns = duration_cast<nanoseconds>(written.time_since_epoch());
    std::printf("S %06x %lld\n", position, static_cast<long long>(ns.count()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        usage();
        return 2;
    }
    std::signal(SIGTERM, [](int) { quit = 1; });
    std::signal(SIGINT, [](int) { quit = 1; });
    std::signal(SIGUSR1, [](int) { toggleSilence = 1; });
    std::signal(SIGUSR2, [](int) { vanishNow = 1; });

    Pty pty;
    if (!pty.open(opt.com)) {
        std::fprintf(stderr, "unitsim: cannot set up the pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 1;
    }
    std::printf("%s %s\n", qy::platform::comName(opt.com).c_str(), pty.device.c_str());
    std::fflush(stdout);

    qy::unitsim::SimUnit unit(opt.machines, !opt.noSync);
    if (opt.loseOffset >= 0)
        unit.loseReplyChunk(static_cast<std::uint8_t>(opt.loseOffset),
                            static_cast<unsigned>(opt.loseAnswers));
    qy::LinkFrameRing ring;
    // The port's vanishing: video frames left while deaf to the server, then the time it is back.
    constexpr int kDeafFrames = 3;
    int deafFrames = -1;
    bool away = false;
    steady_clock::time_point backAt{};
    std::minstd_rand junkRandom(7);
    bool silent = opt.silent;
    const auto period = microseconds(1'000'000 / opt.rate);
    // Frames go out one at a time, at least a quarter of a video frame apart, as a serial line
    // spaces them.
    const auto slot = period / 4;
    auto nextFrame = steady_clock::now();
    auto nextSlot = nextFrame;
    unsigned framesSent = 0;
    std::string pendingInput;

    // With --burst the bytes wait until a delivery of an adapter's size has gathered; the
    // system-status frames in it are stamped when it is written.
    constexpr std::size_t kAdapterDelivery = 56;
    std::vector<std::uint8_t> held;
    std::vector<LinkFrame> heldFrames;
    qy::unitsim::LineNoise noise;

    auto send = [&](LinkFrame f) {
        f.seal();
        ++framesSent;
        if (opt.badChecksum && framesSent % 10 == 0)
            f[f.length() - 1] ^= 0xFF;
        std::vector<std::uint8_t> before;
        if (opt.noise && framesSent % 10 == 3)
            before = noise.before(f.wire());
        if (opt.stray && framesSent % 10 == 5)
            before.push_back(0x05);
        if (opt.junk > 0) {
            std::uniform_int_distribution<int> count(1, opt.junk), byte(0, 255);
            for (int n = count(junkRandom); n > 0; --n)
                before.push_back(static_cast<std::uint8_t>(byte(junkRandom)));
        }
        const auto wire = f.wire();
        if (opt.burst) {
            held.insert(held.end(), before.begin(), before.end());
            held.insert(held.end(), wire.begin(), wire.end());
            heldFrames.push_back(f);
            if (held.size() < kAdapterDelivery)
                return;
            const auto written = steady_clock::now();
            writeAll(pty.master, held.data(), held.size());
            held.clear();
            if (opt.stamp)
                for (const LinkFrame& h : heldFrames)
                    stampSystemStatus(h, written);
            heldFrames.clear();
            return;
        }
        writeAll(pty.master, before.data(), before.size());
        const auto written = steady_clock::now();
        if (opt.split) {
            const auto half = wire.size() / 2;
            writeAll(pty.master, wire.data(), half);
            std::this_thread::sleep_for(milliseconds(2));
            writeAll(pty.master, wire.data() + half, wire.size() - half);
        } else {
            writeAll(pty.master, wire.data(), wire.size());
        }
        if (opt.stamp)
            stampSystemStatus(f, written);
    };

    // A slot with nothing to send passes unused: a frame queued while the outbox is empty waits
    // for a slot from now on.
    const auto slotsPassUnused = [&](steady_clock::time_point now) {
        if (unit.outbox().empty())
            nextSlot = std::max(nextSlot, now);
    };

    auto vanish = [&] {
        pty.close();
        ring = {};
        held.clear();
        heldFrames.clear();
        deafFrames = -1;
        away = true;
        backAt = steady_clock::now() + milliseconds(opt.vanishMs);
        std::puts("GONE");
        std::fflush(stdout);
    };

    while (!quit) {
        if (toggleSilence) {
            toggleSilence = 0;
            silent = !silent;
        }
        if (vanishNow) {
            vanishNow = 0;
            if (pty.isOpen())
                vanish();
        }
        const auto now = steady_clock::now();
        if (away && now >= backAt) {
            if (!pty.open(opt.com)) {
                std::fprintf(stderr, "unitsim: cannot set up the pseudo-terminal again: %s\n",
                             std::strerror(errno));
                return 1;
            }
            away = false;
            std::printf("BACK %s %s\n", qy::platform::comName(opt.com).c_str(), pty.device.c_str());
            std::fflush(stdout);
        }
        if (now >= nextFrame) {
            nextFrame += period;
            if (nextFrame < now)
                nextFrame = now + period; // we were held up: do not catch up in a burst
            slotsPassUnused(now);
            unit.tick();
            if (deafFrames > 0 && --deafFrames == 0)
                vanish();
        }
        if (!pty.isOpen()) {
            // Away: what the unit says is lost; it waits for its port to come back.
            unit.outbox().clear();
            std::this_thread::sleep_for(std::min<nanoseconds>(
                duration_cast<nanoseconds>(nextFrame - steady_clock::now()), milliseconds(5)));
            continue;
        }
        // Frames wait for their slot. The slots that passed while frames waited (the simulator
        // held up on a loaded machine) are used at once, back to back as a line carries them:
        // sending one frame per wake-up would fall ever further behind the frames the ticks
        // make, until the oldest were dropped.
        while (!unit.outbox().empty() && now >= nextSlot) {
            nextSlot += slot;
            LinkFrame f = unit.outbox().front();
            unit.outbox().pop_front();
            if (!silent)
                send(f);
        }
        // A unit that falls behind drops its oldest news rather than lag ever further.
        while (unit.outbox().size() > 64)
            unit.outbox().pop_front();

        // Sleeps until the next video frame (or the next slot, while frames wait to go out), until
        // the server writes or until the operator's input has a line, to the nanosecond.
        const auto until = unit.outbox().empty() ? nextFrame : std::min(nextFrame, nextSlot);
        const auto left = std::max<nanoseconds::rep>(
            0, duration_cast<nanoseconds>(until - steady_clock::now()).count());
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                               static_cast<long>(left % 1'000'000'000)};
        std::array<pollfd, 2> polls{pollfd{pty.master, POLLIN, 0}, pollfd{0, POLLIN, 0}};
        const nfds_t watched = opt.input ? 2 : 1;
        const int ready = ::ppoll(polls.data(), watched, &timeout, nullptr);
        if (ready > 0 && watched == 2 && (polls[1].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            const auto n = ::read(0, buf, sizeof buf);
            if (n <= 0) {
                opt.input = false; // the input ended
            } else {
                pendingInput.append(buf, static_cast<std::size_t>(n));
                for (std::size_t end; (end = pendingInput.find('\n')) != std::string::npos;) {
                    const std::string line = pendingInput.substr(0, end);
                    pendingInput.erase(0, end + 1);
                    std::printf("%s %s\n", operatorAction(unit, line) ? "IN" : "IN?", line.c_str());
                    std::fflush(stdout);
                }
            }
        }
        pollfd& p = polls[0];
        if (ready > 0 && (p.revents & POLLIN)) {
            std::uint8_t bytes[qy::LinkFrameRing::Capacity];
            const auto room = qy::LinkFrameRing::Capacity - ring.pending();
            const auto n = ::read(pty.master, bytes, room);
            // While deaf, what the server writes is lost, as it is on a line about to go.
            if (n > 0 && deafFrames < 0 &&
                ring.store(std::span(bytes, static_cast<std::size_t>(n)))) {
                slotsPassUnused(steady_clock::now());
                LinkFrame frame;
                while (deafFrames < 0 && ring.extract(frame)) {
                    if (opt.logReceived)
                        logFrame(frame);
                    unit.receive(frame);
                    if (opt.vanishAtChunk >= 0 && chunkOffset(frame) == opt.vanishAtChunk) {
                        opt.vanishAtChunk = -1;
                        deafFrames = kDeafFrames;
                    }
                }
            }
        }
    }
    return 0;
}
