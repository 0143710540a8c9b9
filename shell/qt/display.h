// Which display the window goes to, and what to tell the user when it cannot
// be opened there.
#pragma once

#include <optional>
#include <string>

struct DisplayChoice {
  std::string platform;     // the Qt platforms to ask for in turn ("xcb;wayland"), or "" for the user's
  std::string description;  // what is tried, for messages: the X11 display ":0" (DISPLAY)
  std::string advice;       // how to go on when it fails
};

// Chooses from the environment's QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY
// (null or empty when unset). Returns nothing when there is no display at all.
std::optional<DisplayChoice> choose_display(const char* qt_platform, const char* display, const char* wayland_display);

// The message for a start without any display; `program` is how it was started.
std::string no_display_message(const std::string& program);

// Has Qt's X11 platform draw through the X connection rather than through
// shared memory (MIT-SHM), unless the user set QT_XCB_NO_MITSHM already (Qt
// only asks whether it is set). Call before the GUI library starts.
void prefer_drawing_through_the_connection();
