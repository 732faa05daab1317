// The position and frame of a window as the X server has them, asked over Qt's own X connection.
#include "platform/qt/window_place.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace qy::platform {

namespace {

// XCB hands out replies allocated with malloc, so they are released with free and not delete. A
// null reply is held as an empty pointer, which the callers test before reading.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connectionOf(const QWindow& window) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The handle is null until the platform window exists. Testing it here lets the callers use
    // winId() afterwards, which would otherwise create the native window as a side effect of a
    // mere query.
    return x11 && window.handle() ? x11->connection() : nullptr;
}

} // namespace

std::optional<QPoint> WindowSystemPosition(const QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    // Asked only for the root window. The x and y in this reply are relative to the parent, which
    // is the frame once a window manager has reparented the window, so they are not screen
    // positions.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    // The window's own point (0, 0) expressed in root coordinates is the top left corner of the
    // client area, however many frames lie between.
    const Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0),
                                        nullptr),
        &std::free);
    if (!at)
        return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
}

std::optional<bool> PointerButtonHeld(const QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return std::nullopt;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, xcb_window_t(window.winId())), nullptr),
        &std::free);
    if (!pointer)
        return std::nullopt;
    // The mask in the reply also carries modifier keys such as Shift and Control, so it is cut
    // down to the button bits before the test.
    constexpr std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                      XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return (pointer->mask & buttons) != 0;
}

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom when it does not exist yet, so XCB_ATOM_NONE comes back
    // only when the request gets no reply.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window manager holds the selection "WM_S" and the number of the root window's screen.
bool windowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
    // Counts the screens up to the one with this root: for the root of the second screen the loop
    // stops at 1 and the selection is "WM_S1".
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
         xcb_screen_next(&it), ++screen)
        if (it.data->root == root)
            break;
    const std::string selection = "WM_S" + std::to_string(screen);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, atomNamed(c, selection.c_str())), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

// Asked means that the request was sent, not that the window is minimised; no answer is awaited.
// The window manager is looked for first, since without one nothing would act on either form of
// the request.
MinimiseRequest AskToMinimise(QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return MinimiseRequest::NoWindowSystem;
    constexpr std::uint32_t kIconicState = 3;
    const auto id = xcb_window_t(window.winId());
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr), &std::free);
    if (!tree || !windowManagerRuns(c, tree->root))
        return MinimiseRequest::NoWindowManager;
    if (window.isVisible()) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = atomNamed(c, "WM_CHANGE_STATE");
        request.data.data32[0] = kIconicState;
        // Sent to the root window with the substructure masks, because the window manager listens
        // for those events there; the window itself is named only inside the message.
        xcb_send_event(c, 0, tree->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    } else {
        // WM_HINTS: flags, input, initial state and six more 32-bit fields; the state hint is
        // flag bit 1.
        std::uint32_t hints[9] = {};
        // The present hints are read first because the whole property is replaced below: input,
        // icon and group hints already set would be lost otherwise. The length 9 counts 32-bit
        // units.
        const Reply<xcb_get_property_reply_t> present(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
            &std::free);
        if (present && present->format == 32) {
            // The value length is in bytes, so it is capped at the 36 bytes of the array. A
            // shorter property leaves the remaining fields zero.
            const int length =
                std::min(xcb_get_property_value_length(present.get()), int(sizeof hints));
            std::memcpy(hints, xcb_get_property_value(present.get()), std::size_t(length));
        }
        // Sets the state bit beside the flags already there: flags of 1 become 3. Without the bit
        // the state in hints[2] would be ignored.
        hints[0] |= 1u << 1;
        hints[2] = kIconicState;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            9, hints);
    }
    // Neither the event nor the property change waits for a reply, so both could stay in XCB's
    // output buffer without this.
    xcb_flush(c);
    return MinimiseRequest::Asked;
}

// _NET_FRAME_EXTENTS holds the frame's left, right, top and bottom.
std::optional<int> WindowSystemFrameTop(const QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return std::nullopt;
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    // Here the 1 asks for the atom only if it exists: when nobody has used the name, no window can
    // carry the property. The length leaves out the terminating zero.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> extents(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // Four 32-bit values make 16 bytes. A missing property or one of another type comes back with
    // no value and fails this test.
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    // Index 2 is the top: extents of 4, 4, 28, 4 give 28.
    return int(static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()))[2]);
}

} // namespace qy::platform
