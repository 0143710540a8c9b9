// The frame a window manager puts around a window, as it announces it; and
// the few other things the window layer asks the X server itself.
#pragma once

#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

// The frame extents the X11 window manager has set on `window`
// (_NET_FRAME_EXTENTS), or nothing while it has not framed the window yet or
// when the program does not run on X11.
std::optional<QMargins> x11_frame_extents(const QWidget& window);

// Whether a window manager runs that announces the frames it puts around
// windows (_NET_FRAME_EXTENTS among its _NET_SUPPORTED). False off X11.
bool x11_window_manager_announces_frames();

// Where the X server has the top-left corner of `window`'s client area, in
// device pixels of the root window; nothing off X11 or before the window exists.
std::optional<QPoint> x11_client_position(const QWidget& window);

// Sends the requests Qt has queued for the X server without waiting for any
// answer. Does nothing off X11.
void x11_send_requests();
