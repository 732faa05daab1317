// The MIDI system over RtMidi. RtMidi reports its errors through a callback set on each object
// (or, before that is possible, by throwing); both are caught here and become results.
//
// Under JACK, a send after the server has stopped goes into a buffer that nobody empties, and
// once that buffer is full RtMidi waits for room for ever; closing such a port waits a second.
// So a JACK session keeps a watching client of its own: it learns at once when the server
// goes, and when ports come and go, so that a send to a stopped server or a vanished device is
// refused before it reaches RtMidi, and the ports of a stopped server are never touched again.
#include "platform/midi/midi_device.h"
#include "platform/trace.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace qy::platform::midi {

MidiApi ChooseMidiApi(const char* forced, bool alsaPresent) {
    const std::string choice = forced ? forced : "";
    if (choice == "alsa")
        return MidiApi::Alsa;
    if (choice == "jack")
        return MidiApi::Jack;
    return alsaPresent ? MidiApi::Alsa : MidiApi::Jack;
}

namespace {

void traceMidi(const std::string& text) {
    trace("midi: " + text);
}

// libjack's own messages go to the trace, not to standard error.
void routeJackMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function([](const char* text) { traceMidi(std::string("jack: ") + text); });
        jack_set_info_function([](const char* text) { traceMidi(std::string("jack: ") + text); });
    });
}

// The RtMidi objects of a stopped JACK server are kept, never released: releasing them calls
// into the server that is gone, which waits a second for it and, once another server has
// started, crashes. They are few (one a device open when the server stopped).
class Graveyard {
public:
    static void keep(std::shared_ptr<void> object) {
        static std::mutex mutex;
        static auto* kept = new std::vector<std::shared_ptr<void>>; // reachable to the end
        std::lock_guard lock(mutex);
        kept->push_back(std::move(object));
    }
};

class JackWatch;
bool serverStopped(const JackWatch* watch);

// Closes the port of an RtMidi object and releases it; one of a stopped JACK server is kept.
template <class Rt> void closeRt(std::unique_ptr<Rt>& rt, const JackWatch* watch) {
    if (!rt)
        return;
    if (serverStopped(watch)) {
        Graveyard::keep(std::shared_ptr<void>(std::move(rt)));
        return;
    }
    try {
        rt->closePort();
    } catch (...) {
    }
    rt.reset();
}

// A client of our own on the JACK server, told when the server stops and when ports change.
class JackWatch {
public:
    explicit JackWatch(const std::string& name) {
        jack_status_t status{};
        client_ = jack_client_open((name + "-watch").c_str(), JackNoStartServer, &status);
        if (!client_)
            return;
        jack_on_info_shutdown(
            client_,
            [](jack_status_t, const char*, void* self) {
                static_cast<JackWatch*>(self)->gone_ = true;
            },
            this);
        jack_set_port_registration_callback(
            client_,
            [](jack_port_id_t, int, void* self) { ++static_cast<JackWatch*>(self)->generation_; },
            this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~JackWatch() {
        if (client_ && !gone_)
            jack_client_close(client_);
        // A client of a stopped server is left as it is: closing it only waits for the server.
    }
    JackWatch(const JackWatch&) = delete;
    JackWatch& operator=(const JackWatch&) = delete;

    bool Running() const { return client_ && !gone_; }
    unsigned Generation() const { return generation_; }
    bool PortExists(const std::string& port) const {
        return Running() && jack_port_by_name(client_, port.c_str()) != nullptr;
    }

private:
    jack_client_t* client_ = nullptr;
    std::atomic<bool> gone_{false};
    std::atomic<unsigned> generation_{0};
};

bool serverStopped(const JackWatch* watch) {
    return watch && !watch->Running();
}

// What RtMidi reported through an object's error callback since it was last cleared.
struct ErrorNote {
    std::string text;
    bool raised = false;

    static void callback(RtMidiError::Type, const std::string& text, void* self) {
        auto* note = static_cast<ErrorNote*>(self);
        note->raised = true;
        note->text = text;
    }
    void clear() {
        raised = false;
        text.clear();
    }
};

RtMidi::Api rtApi(MidiApi api) {
    return api == MidiApi::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

const char* apiName(MidiApi api) {
    return api == MidiApi::Alsa ? "ALSA" : "JACK";
}

// Makes an RtMidi object with its error callback set; null with the reason when it cannot.
template <class Rt>
std::unique_ptr<Rt> makeRt(MidiApi api, const std::string& client, ErrorNote& note,
                           std::string& error) {
    try {
        auto rt = std::make_unique<Rt>(rtApi(api), client);
        rt->setErrorCallback(&ErrorNote::callback, &note);
        return rt;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown MIDI error";
    }
    return nullptr;
}

template <class Rt> std::vector<std::string> portNames(Rt& rt, ErrorNote& note) {
    std::vector<std::string> names;
    try {
        note.clear();
        const unsigned count = rt.getPortCount();
        for (unsigned i = 0; i < count && !note.raised; ++i)
            names.push_back(rt.getPortName(i));
    } catch (...) {
        names.clear();
    }
    return names;
}

// Opens port `device` of a fresh RtMidi object; the object, or null with the reason.
template <class Rt>
std::unique_ptr<Rt> openRt(MidiApi api, const std::string& client, const std::string& device,
                           const std::string& ownPort, ErrorNote& note, OpenStatus& status,
                           std::string& error) {
    status = OpenStatus::Failed;
    auto rt = makeRt<Rt>(api, client, note, error);
    if (!rt)
        return nullptr;
    const std::vector<std::string> names = portNames(*rt, note);
    const auto it = std::find(names.begin(), names.end(), device);
    if (it == names.end()) {
        status = OpenStatus::NotFound;
        error = "The MIDI device \"" + device + "\" is not there.";
        return nullptr;
    }
    try {
        note.clear();
        rt->openPort(static_cast<unsigned>(it - names.begin()), ownPort);
        if (note.raised || !rt->isPortOpen()) {
            error = note.raised ? note.text : "The MIDI device \"" + device + "\" did not open.";
            return nullptr;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    } catch (...) {
        error = "unknown MIDI error";
        return nullptr;
    }
    status = OpenStatus::Opened;
    return rt;
}

class RtOutput : public MidiOutput {
public:
    RtOutput(std::shared_ptr<JackWatch> watch, std::string device)
        : watch_(std::move(watch)), device_(std::move(device)) {}
    ~RtOutput() override { Close(); }

    void Adopt(std::unique_ptr<RtMidiOut> rt) {
        rt_ = std::move(rt);
        rt_->setErrorCallback(&ErrorNote::callback, &note_);
        seen_ = watch_ ? watch_->Generation() : 0;
    }
    ErrorNote& Note() { return note_; }

    bool IsOpen() const override { return rt_ != nullptr; }
    const std::string& Error() const override { return error_; }

    bool Send(std::span<const std::uint8_t> message) override {
        if (!rt_)
            return false;
        if (watch_) {
            if (!watch_->Running())
                return fail("The JACK server has stopped.");
            const unsigned generation = watch_->Generation();
            if (generation != seen_) {
                seen_ = generation;
                if (!watch_->PortExists(device_))
                    return fail("The MIDI device \"" + device_ + "\" is gone.");
            }
        }
        try {
            note_.clear();
            rt_->sendMessage(message.data(), message.size());
        } catch (const std::exception& e) {
            return fail(e.what());
        } catch (...) {
            return fail("unknown MIDI error");
        }
        if (note_.raised)
            return fail(note_.text);
        return true;
    }

    void Close() override { closeRt(rt_, watch_.get()); }

private:
    bool fail(const std::string& why) {
        error_ = why;
        traceMidi("output \"" + device_ + "\" closed: " + why);
        Close();
        return false;
    }

    std::shared_ptr<JackWatch> watch_;
    std::string device_;
    std::unique_ptr<RtMidiOut> rt_;
    ErrorNote note_;
    std::string error_;
    unsigned seen_ = 0;
};

class RtInput : public MidiInput {
public:
    RtInput(std::shared_ptr<JackWatch> watch, const std::string&) : watch_(std::move(watch)) {}
    ~RtInput() override { Close(); }
    ErrorNote& Note() { return note_; }

    void Adopt(std::unique_ptr<RtMidiIn> rt) {
        rt_ = std::move(rt);
        rt_->setErrorCallback(&ErrorNote::callback, &note_);
        // Every message is taken as it arrives and dropped: received MIDI has no effect, and
        // nothing waits in a queue.
        rt_->setCallback([](double, std::vector<unsigned char>*,
                            void* self) { ++static_cast<RtInput*>(self)->received_; },
                         this);
        rt_->ignoreTypes(false, false, false);
    }

    bool IsOpen() const override { return rt_ != nullptr; }
    std::size_t Received() const override { return received_; }
    void Close() override { closeRt(rt_, watch_.get()); }

private:
    std::shared_ptr<JackWatch> watch_;
    std::unique_ptr<RtMidiIn> rt_;
    ErrorNote note_;
    std::atomic<std::size_t> received_{0};
};

class RtMidiSystem : public MidiSystem {
public:
    RtMidiSystem(MidiApi api, std::string client) : api_(api), client_(std::move(client)) {
        if (api_ == MidiApi::Jack)
            routeJackMessages();
    }

    std::vector<std::string> OutputNames() override { return names<RtMidiOut>(); }
    std::vector<std::string> InputNames() override { return names<RtMidiIn>(); }

    OpenResult<MidiOutput> OpenOutput(const std::string& device,
                                      const std::string& ownPort) override {
        return open<RtMidiOut, RtOutput>(device, ownPort);
    }
    OpenResult<MidiInput> OpenInput(const std::string& device,
                                    const std::string& ownPort) override {
        return open<RtMidiIn, RtInput>(device, ownPort);
    }

private:
    // The JACK watch of the running server, made anew after a server stopped; null when no
    // server runs (error says so).
    std::shared_ptr<JackWatch> jackWatch(std::string& error) {
        if (!watch_ || !watch_->Running()) {
            auto watch = std::make_shared<JackWatch>(client_);
            if (!watch->Running()) {
                error = "No JACK server is running.";
                return nullptr;
            }
            watch_ = std::move(watch);
        }
        return watch_;
    }

    template <class Rt> std::vector<std::string> names() {
        std::string error;
        if (api_ == MidiApi::Jack && !jackWatch(error))
            return {};
        ErrorNote note;
        auto rt = makeRt<Rt>(api_, client_, note, error);
        if (!rt) {
            traceMidi(std::string(apiName(api_)) + ": " + error);
            return {};
        }
        return portNames(*rt, note);
    }

    template <class Rt, class Port,
              class Face = std::conditional_t<std::is_same_v<Rt, RtMidiOut>, MidiOutput, MidiInput>>
    OpenResult<Face> open(const std::string& device, const std::string& ownPort) {
        OpenResult<Face> result;
        std::shared_ptr<JackWatch> watch;
        if (api_ == MidiApi::Jack) {
            watch = jackWatch(result.error);
            if (!watch)
                return result;
        }
        auto port = std::make_unique<Port>(watch, device);
        auto rt =
            openRt<Rt>(api_, client_, device, ownPort, port->Note(), result.status, result.error);
        if (!rt) {
            traceMidi("\"" + device + "\": " + result.error);
            return result;
        }
        port->Adopt(std::move(rt));
        result.port = std::move(port);
        return result;
    }

    MidiApi api_;
    std::string client_;
    std::shared_ptr<JackWatch> watch_;
};

} // namespace

std::unique_ptr<MidiSystem> OpenMachineMidiSystem(const std::string& clientName) {
    const bool alsa = ::access("/dev/snd/seq", R_OK | W_OK) == 0;
    return std::make_unique<RtMidiSystem>(ChooseMidiApi(std::getenv("QY_MIDI_API"), alsa),
                                          clientName);
}

} // namespace qy::platform::midi
