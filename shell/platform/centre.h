// Where a window goes when it is centred on the desktop: the one rule both
// window layers centre by (Qt's in device pixels, see centring.cpp).
#pragma once

struct DesktopPlace {
  int x;
  int y;
};

// The desktop: all monitors together, in screen coordinates.
struct Desktop {
  int left;
  int top;
  int width;
  int height;
};

// The top-left corner of a window of `window_width` x `window_height`, frame
// and title bar included, centred on `desktop`: the halves rounded toward
// zero, each offset raised to 0 so the title bar never starts above or left
// of the desktop.
constexpr DesktopPlace desktop_centre(const Desktop& desktop, int window_width, int window_height) {
  const int x = (desktop.width - window_width) / 2;
  const int y = (desktop.height - window_height) / 2;
  return {desktop.left + (x < 0 ? 0 : x), desktop.top + (y < 0 ? 0 : y)};
}
