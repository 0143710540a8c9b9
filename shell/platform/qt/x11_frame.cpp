/*
 * Asks the X server, over the connection Qt already holds, about a window's frame and position and
 * the window manager's abilities. Each query first needs that connection, and those about a window
 * also need its native id; when something is missing the answer is empty or false. Queries block
 * until the server replies. They pass no error pointer, so a failed request shows only as a null
 * reply, which the same early returns catch.
 */
#include "shell/platform/qt/x11_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free, not delete.
struct FreeDeleter {
  void operator()(void* reply) const { std::free(reply); }
};

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

xcb_connection_t* x11_connection() {
  const auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t frame_extents_atom(xcb_connection_t* connection) {
  // Asked for once; the window is looked at many times while it is framed.
  static const xcb_atom_t atom = [connection] {
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  return atom;
}

xcb_window_t window_id(const QWidget& window) {
  // winId() would create the native window if there were none; testing the attribute first keeps a
  // mere query from doing so.
  return window.testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(window.winId())
                                                     : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t first_root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

// Qt keeps its own idea of the frame, learnt once around the window's
// reparenting; when the manager sets the extents after Qt has looked, Qt goes
// on believing the window has no frame. The property itself is the truth.
std::optional<QMargins> x11_frame_extents(const QWidget& window) {
  xcb_connection_t* connection = x11_connection();
  const xcb_window_t id = window_id(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return std::nullopt;
  const xcb_atom_t extents_atom = frame_extents_atom(connection);
  if (extents_atom == XCB_ATOM_NONE) return std::nullopt;

  const ReplyPointer<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, extents_atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  // A property that is not set comes back as a reply with format 0, not as a null one. Four 32-bit
  // values make 16 bytes.
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  const auto* extents =
      static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));  // left, right, top, bottom
  // QMargins takes left, top, right, bottom, so the middle two swap: 4, 4, 30, 5 becomes
  // QMargins(4, 30, 4, 5).
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}

bool x11_window_manager_announces_frames() {
  xcb_connection_t* connection = x11_connection();
  if (connection == nullptr) return false;
  const xcb_atom_t extents_atom = frame_extents_atom(connection);
  static constexpr char name[] = "_NET_SUPPORTED";
  const ReplyPointer<xcb_intern_atom_reply_t> supported(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
  if (!supported || supported->atom == XCB_ATOM_NONE || extents_atom == XCB_ATOM_NONE) return false;
  const ReplyPointer<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, first_root(connection), supported->atom, XCB_ATOM_ATOM, 0, 1024),
      nullptr));
  if (!property || property->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property.get()));
  // The length is in bytes and an atom takes four, so 240 bytes are 60 atoms.
  const int count = xcb_get_property_value_length(property.get()) / 4;
  return std::find(atoms, atoms + count, extents_atom) != atoms + count;
}

std::optional<QPoint> x11_client_position(const QWidget& window) {
  xcb_connection_t* connection = x11_connection();
  const xcb_window_t id = window_id(window);
  if (connection == nullptr || id == XCB_WINDOW_NONE) return std::nullopt;
  const ReplyPointer<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, first_root(connection), 0, 0), nullptr));
  if (!reply) return std::nullopt;
  return QPoint(reply->dst_x, reply->dst_y);
}

void x11_send_requests() {
  if (xcb_connection_t* connection = x11_connection()) xcb_flush(connection);
}
