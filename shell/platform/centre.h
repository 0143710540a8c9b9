// Where a window goes when it is centred on the desktop; no platform header,
// so both window layers share it.
#pragma once

struct DesktopPlace {
  int x;
  int y;
};

// The top-left corner of a window of `window_width` x `window_height`, frame
// and title bar included, centred on a desktop of `desktop_width` x
// `desktop_height` (all monitors together): the halves rounded toward zero,
// each raised to 0 so the title bar never starts above or left of the desktop.
constexpr DesktopPlace desktop_centre(int desktop_width, int desktop_height, int window_width, int window_height) {
  const int x = (desktop_width - window_width) / 2;
  const int y = (desktop_height - window_height) / 2;
  return {x < 0 ? 0 : x, y < 0 ? 0 : y};
}
