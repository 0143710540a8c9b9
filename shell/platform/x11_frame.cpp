#include "shell/platform/x11_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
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

  static constexpr char name[] = "_NET_FRAME_EXTENTS";
  const ReplyPointer<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;

  const ReplyPointer<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 4),
      nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  const auto* extents =
      static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));  // left, right, top, bottom
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}
