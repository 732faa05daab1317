#include "tests/xwindows/x_app.h"

#include "tests/e2e_support/xvfb_server.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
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

namespace {

// The unmaps seen of each watched window.
std::map<xcb_window_t, int> g_unmaps;

// A round trip: the X server has handled every request sent on the connection before.
void roundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Counts the unmaps among the events of the test's own connection.
void takeInUnmaps() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(g_display)) {
        if ((event->response_type & ~0x80) == XCB_UNMAP_NOTIFY) {
            const auto at =
                g_unmaps.find(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            if (at != g_unmaps.end())
                ++at->second;
        }
        std::free(event);
    }
}

// Notes the window manager's answers to WindowManagerCaughtUp as the program handles the events
// of its connection, in order: when an answer is seen, every event before it has been handled.
// The answers land on a window of the program's connection made for them (never mapped).
class CaughtUpWatch : public QAbstractNativeEventFilter {
public:
    explicit CaughtUpWatch(xcb_connection_t* c)
        : window_(xcb_generate_id(c)), extents_(atom(c, "_NET_FRAME_EXTENTS")) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &mask);
        qApp->installNativeEventFilter(this);
    }
    xcb_window_t Window() const { return window_; }
    int Answers() const { return answers_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != window_ || change->atom != extents_)
            return false;
        ++answers_;
        return true;
    }

private:
    xcb_window_t window_;
    xcb_atom_t extents_;
    int answers_ = 0;
};

} // namespace

void WatchUnmaps(unsigned long window) {
    if (!g_display)
        return;
    takeInUnmaps();
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(g_display, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
    g_unmaps[xcb_window_t(window)] = 0;
    roundTrip(g_display);
}

int Unmaps(unsigned long window) {
    if (!g_display)
        return 0;
    takeInUnmaps();
    const auto at = g_unmaps.find(xcb_window_t(window));
    return at == g_unmaps.end() ? 0 : at->second;
}

bool WindowManagerCaughtUp(int timeoutMs) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !HaveWindowManager())
        return false;
    static CaughtUpWatch* watch = new CaughtUpWatch(x11->connection());
    const int before = watch->Answers();
    // Asked on the program's connection, after every request the program made.
    sendToWindowManager(watch->Window(), "_NET_REQUEST_FRAME_EXTENTS", 0);
    if (!RunUntil([&] { return watch->Answers() > before; }, timeoutMs))
        return false;
    // The changes that the events before the answer reported (sizes, places, states) are
    // delivered to the windows on the loop's next turn.
    QCoreApplication::processEvents();
    return true;
}

namespace {

// The request of the test extension that makes input as a device would (FakeInput), sent as raw
// bytes: the extension's own library is not needed for one request. The event's type and detail,
// and for a pointer move its place on the screen.
bool fakeInput(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
        xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr), &std::free);
    if (!extension || !extension->present)
        return false;
    std::uint8_t request[36] = {};
    request[1] = 2; // FakeInput
    request[4] = type;
    request[5] = detail;
    const auto rootX = std::int16_t(x), rootY = std::int16_t(y);
    std::memcpy(request + 24, &rootX, 2);
    std::memcpy(request + 26, &rootY, 2);
    xcb_protocol_request_t header = {1, nullptr, extension->major_opcode, 1};
    iovec parts[3] = {{nullptr, 0}, {nullptr, 0}, {request, sizeof request}};
    xcb_send_request(c, 0, parts + 2, &header);
    xcb_flush(c);
    return true;
}

} // namespace

bool FakeLeftButton(bool press) {
    return fakeInput(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1);
}

// Detail 0: the place is where the pointer goes, not how far it moves.
bool FakePointerMove(int x, int y) {
    return fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
}

} // namespace qytest
