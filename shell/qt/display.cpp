#include "shell/qt/display.h"

#include <cstdlib>

namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

std::string virtual_server_hint(const std::string& program) {
  return "  xvfb-run -s '-screen 0 1280x1024x24 -dpi 96' " + program + "\n";
}

}  // namespace

// A platform set in QT_QPA_PLATFORM is the user's and wins. Otherwise X11 is
// preferred wherever an X server is there, XWayland beside a Wayland
// compositor included: only on X11 can the window centre itself and carry
// the age in its task-bar entry while minimized. Where a Wayland compositor
// is named as well, Qt falls back to it when no X server answers (a stale
// DISPLAY, a desktop without XWayland).
std::optional<DisplayChoice> choose_display(const char* qt_platform, const char* display, const char* wayland_display) {
  const std::string wayland_plugin = "Qt's Wayland platform plugin (Debian package qt6-wayland)";
  if (is_set(qt_platform))
    return DisplayChoice{"", std::string("the Qt platform \"") + qt_platform + "\" (QT_QPA_PLATFORM)",
                         "Unset QT_QPA_PLATFORM to let Kelvaron choose, or set it to a platform this system has: "
                         "xcb for X11 (Debian package libqt6gui6), wayland for Wayland (Debian package "
                         "qt6-wayland).\n"};
  const std::string x11 = is_set(display) ? std::string("the X11 display \"") + display + "\" (DISPLAY)" : "";
  const std::string wayland =
      is_set(wayland_display) ? std::string("the Wayland display \"") + wayland_display + "\" (WAYLAND_DISPLAY)" : "";
  const std::string no_x_server =
      "No X server answers there. Start Kelvaron from within the desktop session, "
      "or over ssh with X forwarding (ssh -X); without a desktop, in a virtual X server:\n" +
      virtual_server_hint("kelvaron");
  if (!x11.empty() && !wayland.empty())
    return DisplayChoice{"xcb;wayland", x11 + " or on " + wayland,
                         no_x_server + "On the Wayland display alone, Kelvaron needs " + wayland_plugin + ".\n"};
  if (!x11.empty()) return DisplayChoice{"xcb", x11, no_x_server};
  if (!wayland.empty())
    return DisplayChoice{"wayland", wayland,
                         "On Wayland, Kelvaron needs " + wayland_plugin +
                             " and a compositor answering there; or let it use an X server beside the compositor "
                             "(XWayland) by setting DISPLAY.\n"};
  return std::nullopt;
}

std::string no_display_message(const std::string& program) {
  return "kelvaron: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
         "Start it from a desktop session, or in a virtual X server:\n" +
         virtual_server_hint(program);
}

// With shared memory Qt must be sure the server has read the previous frame
// before it paints over it, so it waits for a round trip before every repaint:
// two more wake-ups a second for a window that changes a few digits each
// second. Sent through the connection, those few changed pixels are copied at
// once, and nothing is waited for.
void prefer_drawing_through_the_connection() { setenv("QT_XCB_NO_MITSHM", "1", 0); }
