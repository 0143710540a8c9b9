// The program's icon on one window, at the sizes its monitor's scale asks for.
#pragma once

#include <windows.h>

class WindowIcons {
 public:
  WindowIcons() = default;
  // Destroys the icons; the window they were set on is gone or going.
  ~WindowIcons();
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;

  // Sets the icon resource MAINICON on `window` as its large icon (task bar,
  // Alt+Tab) and its small one (title bar), each loaded at the system's size
  // for `dpi` (32 and 16 pixels at 96 dpi) from the image of that size, so
  // that the system scales no pixel art. Call again when the dpi changes.
  void set(HWND window, UINT dpi);

 private:
  HICON large_ = nullptr;
  HICON small_ = nullptr;
};
