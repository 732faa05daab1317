#pragma once
// A real X server for a test: an Xvfb of the test's own on a display number it picks itself,
// and a window manager's close request (WM_DELETE_WINDOW) sent to a program's window.
#include "tests/e2e_support/processes.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace qy::e2e {

// The program's full path when it is on the PATH.
inline std::optional<fs::path> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return fs::path(dir) / program;
    return std::nullopt;
}

class XvfbDisplay {
public:
    explicit XvfbDisplay(const fs::path& xvfb)
        : process_(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}) {}
    // ":N" once the server accepts clients (it writes N when it is ready), else empty.
    std::string name() {
        std::string number;
        waitUntil([&] {
            const std::string& out = process_.output();
            const std::size_t end = out.find('\n');
            if (end == std::string::npos)
                return !process_.running();
            number = out.substr(0, end);
            return true;
        });
        const bool digits =
            !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            });
        return digits ? ":" + number : "";
    }
    Child& process() { return process_; }

private:
    Child process_;
};

// Sends the close request of a window manager's close button to the one mapped top-level
// window of the process that is no other window's transient and whose title does not begin
// with any of the excluded titles. False when there is no such window (yet).
inline bool requestWindowClose(const std::string& display, pid_t pid,
                               const std::vector<std::string>& excludedTitles) {
    using Reply = std::unique_ptr<void, decltype(&std::free)>;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c,
                                                                                  xcb_disconnect);
    if (xcb_connection_has_error(c))
        return false;
    auto atom = [c](const char* name) {
        Reply r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
                std::free);
        return r ? static_cast<xcb_intern_atom_reply_t*>(r.get())->atom : xcb_atom_t{XCB_NONE};
    };
    auto property = [c](xcb_window_t w, xcb_atom_t name) -> std::string {
        Reply r(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
            std::free);
        if (!r)
            return {};
        auto* reply = static_cast<xcb_get_property_reply_t*>(r.get());
        return {static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply))};
    };
    const xcb_atom_t wmPid = atom("_NET_WM_PID");
    const xcb_atom_t wmName = atom("_NET_WM_NAME");
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), std::free);
    if (!tree)
        return false;
    auto* treeReply = static_cast<xcb_query_tree_reply_t*>(tree.get());
    const xcb_window_t* children = xcb_query_tree_children(treeReply);
    for (int i = 0; i < xcb_query_tree_children_length(treeReply); ++i) {
        const xcb_window_t w = children[i];
        Reply attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr),
            std::free);
        if (!attributes ||
            static_cast<xcb_get_window_attributes_reply_t*>(attributes.get())->map_state !=
                XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::string pidValue = property(w, wmPid);
        std::uint32_t owner = 0;
        if (pidValue.size() != sizeof owner)
            continue;
        std::memcpy(&owner, pidValue.data(), sizeof owner);
        const std::string title = property(w, wmName);
        if (owner != static_cast<std::uint32_t>(pid) ||
            !property(w, XCB_ATOM_WM_TRANSIENT_FOR).empty() ||
            std::any_of(excludedTitles.begin(), excludedTitles.end(),
                        [&](const std::string& t) { return title.starts_with(t); }))
            continue;
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = w;
        request.type = protocols;
        request.data.data32[0] = deleteWindow;
        request.data.data32[1] = XCB_CURRENT_TIME;
        // Checked, so the server has taken the request before this client leaves.
        Reply error(
            xcb_request_check(c, xcb_send_event_checked(c, 0, w, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&request))),
            std::free);
        return error == nullptr;
    }
    return false;
}

} // namespace qy::e2e
