// A client program for the end-to-end tests, on the client library and the model library like
// any client. Usage: e2e_client <mode> <format> <name>. It connects to the running server
// (trying again until the server's window exists), names itself and writes one line per event:
//   "C <window> <result>"            once connected,
//   "F <wParam> <lParam>"            for each status update (answered 1),
//   "B <wParam> <lParam>"            for each broadcast,
//   "D"                              for each SVM_TRANSFERDONE posted to it,
// numbers in hexadecimal. Lines on its standard input drive it:
//   "cmd <machine> <code>"   QYServer_McnCommand, then "T <machine> <tally>" as the model reads
//                            once the server has answered the call (a loaded server may answer
//                            after the library's wait has ended);
//   "locate <machine> <frames>"  QYServer_McnCommandWithTCFrms with the locate command (32);
//   "generic <command> <machine> <parameter> <format>"  QYServer_Generic without data;
//   "get <machine>"          "M <machine> <tally> <position> <identity name>" from the model;
//   "state <machine>"        "S <machine> <DataOK> <NoComms> <tape status> <standard>
//                            <sync point>" from the model (numbers in decimal);
//   "sync <machine> <frames>"  setQY_McnSyncPoint, as the display's sync point entry;
//   "transfer <kind> <machine>"  QYServer_UploadData with this client's window as requester;
//   "block <kind>"           "K <the model's unit setup (kind 0, 128 bytes) or track map
//                            (kind 2, 192 bytes) in hexadecimal>";
//   "fill <kind> <seed>"     writes byte i of that block in the model as seed + 7 * i;
//   "quit"                   disconnects and ends (so do the end of the input and SIGTERM).

#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/e2e_support/server_answers.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <span>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace {

// A termination request ends the program the orderly way, so it lets go of the shared block.
volatile std::sig_atomic_t endRequested = 0;

void line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::string hex(std::uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

void command(const std::string& text, qy::winmsg::HWND hwnd) {
    std::istringstream in(text);
    std::string verb;
    int machine = 0;
    int code = 0;
    in >> verb >> machine;
    const auto m = static_cast<std::int8_t>(machine);
    if (verb == "cmd" && in >> code) {
        QYServer_McnCommand(m, static_cast<std::uint8_t>(code));
        qy::e2e::waitForServerAnswers();
        line("T " + std::to_string(machine) + " " + std::to_string(getQY_McnTally(m)));
    } else if (verb == "locate" && in >> code) {
        QYServer_McnCommandWithTCFrms(m, 32, code);
    } else if (verb == "transfer" && in >> code) {
        QYServer_UploadData(static_cast<std::uint8_t>(machine), static_cast<std::int8_t>(code),
                            hwnd);
    } else if (verb == "generic") {
        // generic <command> <machine> <parameter> <format>: here "machine" read the command.
        int mcn = 0, param = 0, format = 0;
        if (in >> mcn >> param >> format)
            QYServer_Generic(static_cast<std::uint8_t>(machine), static_cast<std::int8_t>(mcn),
                             static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(format),
                             nullptr, 0);
    } else if (verb == "block") {
        std::array<std::uint8_t, 192> bytes{};
        std::uint8_t* p = bytes.data();
        const std::uint8_t size = machine == 0 ? 128 : 192;
        if (machine == 0)
            getQY_UnitData(&p, 0, 0, size);
        else
            getQY_TrackMap(&p, 0, 0, size);
        std::string text = "K ";
        for (std::uint8_t b : std::span(bytes).first(size)) {
            char two[3];
            std::snprintf(two, sizeof two, "%.2x", b);
            text += two;
        }
        line(text);
    } else if (verb == "fill" && in >> code) {
        std::array<std::uint8_t, 192> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(code + 7 * i);
        const std::uint8_t* p = bytes.data();
        if (machine == 0)
            setQY_UnitData(&p, 0, 0, 128);
        else
            setQY_TrackMap(&p, 0, 0, 192);
    } else if (verb == "state") {
        line("S " + std::to_string(machine) + " " + std::to_string(getQY_McnDataOK(m)) + " " +
             std::to_string(getQY_McnNoComms(m)) + " " + std::to_string(getQY_McnTapeStatus(m)) +
             " " + std::to_string(getQY_McnStandard(m)) + " " +
             std::to_string(getQY_McnSyncPoint(m)));
    } else if (verb == "sync" && in >> code) {
        setQY_McnSyncPoint(m, static_cast<std::uint32_t>(code));
    } else if (verb == "get") {
        std::array<std::uint8_t, 256> name{};
        getQY_McnIDName(m, name.data());
        line("M " + std::to_string(machine) + " " + std::to_string(getQY_McnTally(m)) + " " +
             std::to_string(getQY_McnPosition(m)) + " " +
             std::string(name.begin() + 1, name.begin() + 1 + name[0]));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGTERM, [](int) { endRequested = 1; });
    const auto mode = static_cast<std::uint8_t>(std::strtoul(argv[1], nullptr, 0));
    const auto format = static_cast<std::uint8_t>(std::strtoul(argv[2], nullptr, 0));

    const qy::winmsg::HWND hwnd =
        qy::winmsg::createWindow([](const qy::winmsg::Message& m) -> std::int32_t {
            if (m.msg == qy::SVM_FRAMEEDGE || m.msg == qy::SVM_BROADCAST) {
                line((m.msg == qy::SVM_FRAMEEDGE ? "F " : "B ") + hex(m.wParam) + " " +
                     hex(m.lParam));
                return 1;
            }
            if (m.msg == qy::SVM_TRANSFERDONE)
                line("D");
            return 0;
        });
    std::uint8_t connected = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(connected = QYServer_ConnectClient(hwnd, mode, format, 4, 0)) &&
           std::chrono::steady_clock::now() < deadline && !endRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    line("C " + hex(hwnd) + " " + std::to_string(connected));
    QYServer_ClientName(hwnd, argv[3]);

    std::string pending;
    while (!endRequested) {
        std::array<pollfd, 2> fds{pollfd{STDIN_FILENO, POLLIN, 0},
                                  pollfd{qy::winmsg::Endpoint::process().eventFd(), POLLIN, 0}};
        ::poll(fds.data(), fds.size(), 100);
        qy::winmsg::processEvents(0);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                break;
            pending.append(buf, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (text == "quit") {
                    QYServer_DisconnectClient(hwnd);
                    return 0;
                }
                command(text, hwnd);
            }
        }
    }
    QYServer_DisconnectClient(hwnd);
    return 0;
}
