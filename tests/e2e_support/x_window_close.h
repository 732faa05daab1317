#pragma once
// End-to-end test support for programs with real windows (on a private X server): the polite
// close of a program's window (the window manager's WM_DELETE_WINDOW message), so that the
// program's close handling runs as when the operator closes the window.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>

namespace qy::e2e {

namespace detail {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

inline std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t a) {
    const auto cookie = xcb_get_property(c, 0, w, a, XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

inline std::string text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t a) {
    const auto cookie = xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

inline bool viewable(xcb_connection_t* c, xcb_window_t w) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace detail

// Sends WM_DELETE_WINDOW to the one shown top-level window of the process, leaving out the
// windows that belong to another (a tool window's owner) and those titled as one of
// otherTitles; false when the process shows no such window or more than one.
inline bool closeWindowOf(const std::string& display, pid_t pid,
                          const std::vector<std::string>& otherTitles = {}) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    const xcb_atom_t wmPid = detail::atom(c.get(), "_NET_WM_PID");
    const xcb_atom_t wmName = detail::atom(c.get(), "_NET_WM_NAME");
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c.get(), xcb_query_tree(c.get(), root), nullptr), &std::free);
    if (!tree)
        return false;
    std::vector<xcb_window_t> shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t w = children[i];
        if (detail::cardinal(c.get(), w, wmPid) != static_cast<std::uint32_t>(pid) ||
            !detail::viewable(c.get(), w) ||
            !detail::text(c.get(), w, XCB_ATOM_WM_TRANSIENT_FOR).empty())
            continue;
        const std::string title = detail::text(c.get(), w, wmName);
        if (std::find(otherTitles.begin(), otherTitles.end(), title) == otherTitles.end())
            shown.push_back(w);
    }
    if (shown.size() != 1)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = shown[0];
    message.type = detail::atom(c.get(), "WM_PROTOCOLS");
    message.data.data32[0] = detail::atom(c.get(), "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the server has taken the message before this client leaves (a message still
    // unread when the client disconnects can be dropped).
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c.get(),
                          xcb_send_event_checked(c.get(), 0, shown[0], XCB_EVENT_MASK_NO_EVENT,
                                                 reinterpret_cast<const char*>(&message))),
        &std::free);
    return error == nullptr;
}

} // namespace qy::e2e
