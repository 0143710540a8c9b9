#include "shell/platform/x11_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
  void operator()(void* reply) const { std::free(reply); }
};

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

}  // namespace

// Qt keeps its own idea of the frame, learnt once around the window's
// reparenting; when the manager sets the extents after Qt has looked, Qt goes
// on believing the window has no frame. The property itself is the truth.
std::optional<QMargins> x11_frame_extents(const QWidget& window) {
  const auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  xcb_connection_t* connection = x11->connection();

  // The atom is asked for once; the window is polled for it while it is being framed.
  static const xcb_atom_t extents_atom = [connection] {
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  if (extents_atom == XCB_ATOM_NONE) return std::nullopt;

  const ReplyPointer<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extents_atom, XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  const auto* extents =
      static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));  // left, right, top, bottom
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}
