// A client program for the hub tests and the status-push benchmark; see hub_client_protocol.h.
#include "hub_client_protocol.h"

#include "model/QYNModelU.h"
#include "platform/winmsg/winmsg.h"
#include "qynserver/QYNServer.h"
#include "qynserver/svm_messages.h"
#include "tests/e2e_support/server_answers.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

// Expects mode, format and answer, and returns 2 if one is missing. The window must exist before
// the connect, which passes its handle; after that the program serves messages until it is killed.
int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    // The loop below never ends, so the kernel is asked to kill this process when its parent dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Base 0 also accepts hexadecimal such as 0x10.
    const auto mode = static_cast<std::uint8_t>(std::strtoul(argv[1], nullptr, 0));
    const auto format = static_cast<std::uint8_t>(std::strtoul(argv[2], nullptr, 0));
    const auto answer = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 0));

    const qy::winmsg::HWND hwnd =
        qy::winmsg::createWindow([answer](const qy::winmsg::Message& m) -> std::int32_t {
            switch (m.msg) {
            case qy::SVM_FRAMEEDGE:
                std::printf("F %x %x\n", m.wParam, m.lParam);
                // Output to a pipe is buffered in blocks; without the flush the reader would wait
                // for a line already printed.
                std::fflush(stdout);
                if (answer == hubclient::Hang) {
                    // Blocks the thread that serves the window, so the push stays unanswered for 5
                    // seconds.
                    std::this_thread::sleep_for(std::chrono::seconds(5));
                    return 1;
                }
                return answer;
            case qy::SVM_BROADCAST:
                std::printf("B %x %x\n", m.wParam, m.lParam);
                std::fflush(stdout);
                return 1;
            case hubclient::PlayAndReadTally: {
                const auto machine = static_cast<std::int8_t>(m.wParam);
                QYServer_McnCommand(machine, static_cast<std::uint8_t>(m.lParam));
                // The tally is read only after this wait, so that the reply reflects the command.
                qy::e2e::waitForServerAnswers();
                return getQY_McnTally(machine);
            }
            default:
                return 0;
            }
        });
    const std::uint8_t connected = qy::e2e::callUntilAnswered(
        [&] { return QYServer_ConnectClient(hwnd, mode, format, 4, 0); });
    // Printed for a refusal too; ClientProcess needs it as the first line.
    std::printf("C %x %u\n", hwnd, connected);
    std::fflush(stdout);
    // The process id makes the name differ between clients running at once.
    const std::string name = "client " + std::to_string(getpid());
    QYServer_ClientName(hwnd, name.c_str());
    for (;;)
        qy::winmsg::processEvents(-1);
}
