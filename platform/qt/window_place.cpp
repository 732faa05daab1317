// The position and frame of a window as the X server has them, asked over Qt's own X connection.
#include "platform/qt/window_place.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace qy::platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connectionOf(const QWindow& window) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && window.handle() ? x11->connection() : nullptr;
}

} // namespace

std::optional<QPoint> WindowSystemPosition(const QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0),
                                        nullptr),
        &std::free);
    if (!at)
        return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
}

// _NET_FRAME_EXTENTS holds the frame's left, right, top and bottom.
std::optional<int> WindowSystemFrameTop(const QWindow& window) {
    xcb_connection_t* c = connectionOf(window);
    if (!c)
        return std::nullopt;
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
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
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    return int(static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()))[2]);
}

} // namespace qy::platform
