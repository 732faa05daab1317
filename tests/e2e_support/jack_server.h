#pragma once
// A JACK server of the test's own (dummy driver, no sound card, no realtime), under a name
// unique to the test process and its ctest run, and a MIDI reader on it: an input port that
// keeps every message it receives. The server runs its clients synchronously and waits up to a
// minute for them at each cycle: a client that a loaded machine holds up past the end of a cycle
// would otherwise miss what was written to it in that cycle (or have what it wrote lost). Its
// cycles are long (8192 frames, about 170 ms), so that few are needed. The server is stopped when
// the object goes, and what it leaves in /dev/shm goes with it.
#include "tests/e2e_support/processes.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace qy::e2e {

class JackServer {
public:
    // Starts jackd and makes it this process's default server (JACK_DEFAULT_SERVER). Under
    // ctest the name starts with the test's shared-memory name, so that the check after the run
    // finds what a server of the run left.
    explicit JackServer(const std::string& name)
        : name_(runName(name)),
          jackd_("/usr/bin/jackd", {"--no-realtime", "--sync", "--timeout", "60000", "-n", name_,
                                    "-d", "dummy", "-p", "8192"}) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    }
    // jackd removes a client's semaphore when the client closes, but not those of the clients
    // still there when it stops (a test may stop it under a program on purpose): they go here.
    ~JackServer() {
        jackd_.signal(SIGTERM);
        jackd_.waitForExit();
        const std::string mark = "_" + name_ + "_";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("jack_sem.") && file.find(mark) != std::string::npos)
                fs::remove(entry.path(), ec);
        }
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& name() const { return name_; }
    Child& process() { return jackd_; }
    // Waits until a client can connect.
    bool ready() {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        return waitUntil([&] {
            jack_status_t status{};
            jack_client_t* c = jack_client_open(
                "qy-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                &status, name_.c_str());
            if (!c)
                return false;
            jack_client_close(c);
            return true;
        });
    }

private:
    static std::string runName(const std::string& name) {
        const char* section = std::getenv("QY_SECTION");
        if (!section || !*section)
            return name;
        return std::string(section[0] == '/' ? section + 1 : section) + "-" + name;
    }

    std::string name_;
    Child jackd_;
};

// An RtMidi input port "<client>:capture" on the JACK server that records what arrives. It is
// made once other clients see the port listed: the server takes a new port into the graph that
// its clients read at a cycle's end, which a loaded machine may delay.
class MidiReader {
public:
    using Message = std::vector<std::uint8_t>;
    explicit MidiReader(const std::string& client) : in_(RtMidi::UNIX_JACK, client) {
        in_.ignoreTypes(false, false, false);
        in_.setCallback(
            [](double, std::vector<unsigned char>* m, void* self) {
                auto* r = static_cast<MidiReader*>(self);
                std::lock_guard lock(r->mutex_);
                r->messages_.emplace_back(m->begin(), m->end());
            },
            this);
        in_.openVirtualPort("capture");
        port_ = client + ":capture";
        waitUntilListed();
    }
    const std::string& port() const { return port_; }
    std::vector<Message> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    // True once the expected messages have arrived one after another. `send` is called again
    // while they have not: on a loaded machine the server may find this client still busy when
    // a cycle ends (an xrun), and what was sent in that cycle is lost. Sends are spaced so that
    // a server that has stalled for a while does not get a flood.
    bool receives(const std::vector<Message>& expected, const std::function<void()>& send) {
        auto lastSend = std::chrono::steady_clock::time_point{};
        return waitUntil([&] {
            if (std::chrono::steady_clock::now() - lastSend >= std::chrono::milliseconds(250)) {
                send();
                lastSend = std::chrono::steady_clock::now();
            }
            const std::vector<Message> got = messages();
            return std::search(got.begin(), got.end(), expected.begin(), expected.end()) !=
                   got.end();
        });
    }

private:
    void waitUntilListed() {
        jack_client_t* probe = nullptr;
        waitUntil([&] {
            jack_status_t status{};
            if (!probe)
                probe = jack_client_open("qy-probe", static_cast<jack_options_t>(JackNoStartServer),
                                         &status);
            const char** ports = probe ? jack_get_ports(probe, port_.c_str(), nullptr, 0) : nullptr;
            const bool listed = ports != nullptr;
            jack_free(ports);
            return listed;
        });
        if (probe)
            jack_client_close(probe);
    }

    RtMidiIn in_;
    std::string port_;
    std::mutex mutex_;
    std::vector<Message> messages_;
};

} // namespace qy::e2e
