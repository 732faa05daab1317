#include "tests/xwindows/x_app.h"

#include "tests/e2e_support/xvfb_server.h"

#include <QGuiApplication>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace qytest {
namespace {

int g_argc = 1;
char g_name[] = "xwindows_test";
char* g_argv[] = {g_name, nullptr};
// Both live until every test has run: windows made by a test may outlive it.
qy::e2e::XvfbServer* g_server = nullptr;
QApplication* g_app = nullptr;

class XEnvironment : public testing::Environment {
public:
    void SetUp() override { XApp(); }
    // The windows and the application go before the X server does.
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            delete window;
        delete g_app;
        g_app = nullptr;
        delete g_server;
        g_server = nullptr;
    }
};

const auto* const g_registered = testing::AddGlobalTestEnvironment(new XEnvironment);

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

QApplication& XApp() {
    if (!g_app) {
        g_server = new qy::e2e::XvfbServer;
        if (HaveX()) {
            setenv("DISPLAY", g_server->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
        g_app = new QApplication(g_argc, g_argv);
    }
    return *g_app;
}

bool HaveX() {
    return g_server && !g_server->Display().empty();
}

QString WindowManagerName(unsigned long window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t* c = x11->connection();
    const auto cookie = xcb_get_property(c, 0, xcb_window_t(window), atom(c, "_NET_WM_NAME"),
                                         atom(c, "UTF8_STRING"), 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

namespace {

// The 32-bit values of a window's property.
std::vector<std::uint32_t> property32(unsigned long window, const char* name, xcb_atom_t type) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t* c = x11->connection();
    const auto cookie = xcb_get_property(c, 0, xcb_window_t(window), atom(c, name), type, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

unsigned long TransientFor(unsigned long window) {
    const std::vector<std::uint32_t> values =
        property32(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return values.empty() ? 0 : values.front();
}

std::vector<QString> WindowManagerStates(unsigned long window) {
    std::vector<QString> names;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return names;
    xcb_connection_t* c = x11->connection();
    for (std::uint32_t state : property32(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, state), nullptr), &std::free);
        if (reply)
            names.push_back(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
}

namespace {

// A window manager names a window of its own on the root window once it runs; the name can
// outlive a window manager that ended, its window does not.
bool windowManagerRuns() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<std::uint32_t> check =
        property32(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.empty())
        return false;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> alive(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, check.front()), nullptr), &std::free);
    return alive != nullptr;
}

} // namespace

// The request of the test extension that makes input as a device would (FakeInput), sent as raw
// bytes: the extension's own library is not needed for one request.
bool FakeLeftButton(bool press) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
        xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr), &std::free);
    if (!extension || !extension->present)
        return false;
    std::uint8_t request[36] = {};
    request[1] = 2;                                             // FakeInput
    request[4] = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE; // type
    request[5] = 1;                                             // button
    xcb_protocol_request_t header = {1, nullptr, extension->major_opcode, 1};
    iovec parts[3] = {{nullptr, 0}, {nullptr, 0}, {request, sizeof request}};
    xcb_send_request(c, 0, parts + 2, &header);
    xcb_flush(c);
    return true;
}

WindowManager::WindowManager() {
    if (!HaveX())
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {name, noSession, nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "openbox", &actions, nullptr, argv, environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0)
        return;
    bool ended = false;
    RunUntil([&] {
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        return ended || windowManagerRuns();
    });
    if (ended)
        pid_ = -1;
    running_ = !ended && windowManagerRuns();
}

// The windows stay, unmanaged, for the next test to close.
WindowManager::~WindowManager() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    RunUntil([] { return !windowManagerRuns(); }, 5000);
}

} // namespace qytest
