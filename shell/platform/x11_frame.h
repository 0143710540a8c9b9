// The frame a window manager puts around a window, as it announces it.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// The frame extents the X11 window manager has set on `window`
// (_NET_FRAME_EXTENTS), or nothing while it has not framed the window yet or
// when the program does not run on X11.
std::optional<QMargins> x11_frame_extents(const QWidget& window);
