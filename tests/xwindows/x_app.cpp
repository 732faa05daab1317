#include "tests/xwindows/x_app.h"

#include "tests/e2e_support/xvfb_server.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

extern char** environ;

namespace qytest {
namespace {

int g_argc = 1;
char g_name[] = "xwindows_test";
char* g_argv[] = {g_name, nullptr};
// All live until every test has run: windows made by a test may outlive it.
qy::e2e::XvfbServer* g_server = nullptr;
pid_t g_windowManager = -1;
xcb_connection_t* g_display = nullptr;
QApplication* g_app = nullptr;

xcb_atom_t atom(xcb_connection_t* c, const char* name);

// A window manager manages windows on the display: a window mapped there gets its state
// (WM_STATE) from it. The window is made and mapped once and looked at on each call.
bool windowManagerRuns(xcb_connection_t* c) {
    static xcb_window_t probe = XCB_WINDOW_NONE;
    if (probe == XCB_WINDOW_NONE) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    }
    // Mapped again each time: a map made before the window manager took the display is not
    // one it manages.
    xcb_map_window(c, probe);
    const xcb_atom_t state = atom(c, "WM_STATE");
    const auto cookie = xcb_get_property(c, 0, probe, state, state, 0, 2);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    const bool managed = reply && xcb_get_property_value_length(reply.get()) >= 4;
    if (managed) {
        xcb_destroy_window(c, probe);
        xcb_flush(c);
        probe = XCB_WINDOW_NONE;
    }
    return managed;
}

// openbox on the private display, when it is installed; its start is waited for. The display
// is held open by a connection of its own until the end, since the server ends when its last
// client goes.
void startWindowManager() {
    g_display = xcb_connect(nullptr, nullptr);
    xcb_connection_t* c = g_display;
    if (xcb_connection_has_error(c))
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {name, noSession, nullptr};
    if (posix_spawnp(&g_windowManager, "openbox", &actions, nullptr, argv, environ) != 0)
        g_windowManager = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Generous: a loaded machine may take long to start it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool runs = false;
    while (g_windowManager > 0 && !(runs = windowManagerRuns(c)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (g_windowManager > 0 && !runs) {
        kill(g_windowManager, SIGTERM);
        waitpid(g_windowManager, nullptr, 0);
        g_windowManager = -1;
    }
}

class XEnvironment : public testing::Environment {
public:
    void SetUp() override { XApp(); }
    // The windows, the application and the window manager go before the X server does.
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            delete window;
        delete g_app;
        g_app = nullptr;
        if (g_windowManager > 0) {
            kill(g_windowManager, SIGTERM);
            waitpid(g_windowManager, nullptr, 0);
            g_windowManager = -1;
        }
        if (g_display) {
            xcb_disconnect(g_display);
            g_display = nullptr;
        }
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
            startWindowManager();
        }
        g_app = new QApplication(g_argc, g_argv);
    }
    return *g_app;
}

bool HaveX() {
    return g_server && !g_server->Display().empty();
}

bool HaveWindowManager() {
    return HaveX() && g_windowManager > 0;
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

std::vector<unsigned long> StackingOrder() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root;
    const std::vector<std::uint32_t> windows =
        property32(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return {windows.begin(), windows.end()};
}

namespace {

// A client message to the window manager about a window, sent to the root window.
void sendToWindowManager(unsigned long window, const char* type, std::uint32_t first,
                         std::uint32_t second = 0) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* c = x11->connection();
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window);
    request.type = atom(c, type);
    request.data.data32[0] = first;
    request.data.data32[1] = second;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
}

} // namespace

// From a pager (source 2), as the operator's own request.
void ActivateByWindowManager(unsigned long window) {
    sendToWindowManager(window, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}

// The ICCCM request to change to the iconic state (3).
void MinimiseByWindowManager(unsigned long window) {
    sendToWindowManager(window, "WM_CHANGE_STATE", 3);
}

int WindowManagerState(unsigned long window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 0;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t state = atom(c, "WM_STATE");
    const auto cookie = xcb_get_property(c, 0, xcb_window_t(window), state, state, 0, 2);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return int(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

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

} // namespace qytest
