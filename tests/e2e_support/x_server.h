#pragma once
// End-to-end test support for programs that need real windows: a private X server (Xvfb) on a
// display number it picks itself, and the polite close of a program's window (the window
// manager's WM_DELETE_WINDOW message), so that the program's close handling runs as when the
// operator closes the window.
#include "tests/e2e_support/processes.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <xcb/xcb.h>

namespace qy::e2e {

// Xvfb on the PATH, or nothing.
inline std::optional<fs::path> xvfbProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / "Xvfb").c_str(), X_OK) == 0)
            return fs::path(folder) / "Xvfb";
    return std::nullopt;
}

class XServer {
public:
    explicit XServer(const fs::path& xvfb)
        : process_(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}) {}
    // Waits until the server has told its display number.
    bool ready() {
        return waitUntil([&] {
                   for (const std::string& line : linesStartingWith(process_.output(), ""))
                       if (!line.empty() &&
                           std::all_of(line.begin(), line.end(),
                                       [](unsigned char c) { return std::isdigit(c); })) {
                           display_ = ":" + line;
                           return true;
                       }
                   return !process_.running();
               }) &&
               !display_.empty();
    }
    // ":<n>", for DISPLAY.
    const std::string& display() const { return display_; }
    Child& process() { return process_; }

private:
    Child process_;
    std::string display_;
};

namespace detail {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

inline std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t a) {
    const auto cookie = xcb_get_property(c, 0, w, a, XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

inline bool viewable(xcb_connection_t* c, xcb_window_t w) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace detail

// Sends WM_DELETE_WINDOW to the one shown top-level window of the process; false when the
// process shows no window or more than one.
inline bool closeWindowOf(const std::string& display, pid_t pid) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    const xcb_atom_t wmPid = detail::atom(c.get(), "_NET_WM_PID");
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c.get(), xcb_query_tree(c.get(), root), nullptr), &std::free);
    if (!tree)
        return false;
    std::vector<xcb_window_t> shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (detail::cardinal(c.get(), children[i], wmPid) == static_cast<std::uint32_t>(pid) &&
            detail::viewable(c.get(), children[i]))
            shown.push_back(children[i]);
    if (shown.size() != 1)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = shown[0];
    message.type = detail::atom(c.get(), "WM_PROTOCOLS");
    message.data.data32[0] = detail::atom(c.get(), "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c.get(), 0, shown[0], XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    return xcb_flush(c.get()) > 0;
}

} // namespace qy::e2e
