#include "shell/platform/win32/window_icons.h"

namespace {

HICON load_icon(int metric, UINT dpi) {
  const int size = GetSystemMetricsForDpi(metric, dpi);
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

// Sets `icon` as the window's icon of `kind` and destroys the one it replaces
// (the window no longer shows it). A missing icon leaves the window's as is.
void replace(HWND window, WPARAM kind, HICON icon, HICON& kept) {
  if (icon == nullptr) return;
  SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
  if (kept != nullptr) DestroyIcon(kept);
  kept = icon;
}

}  // namespace

WindowIcons::~WindowIcons() {
  if (large_ != nullptr) DestroyIcon(large_);
  if (small_ != nullptr) DestroyIcon(small_);
}

void WindowIcons::set(HWND window, UINT dpi) {
  replace(window, ICON_BIG, load_icon(SM_CXICON, dpi), large_);
  replace(window, ICON_SMALL, load_icon(SM_CXSMICON, dpi), small_);
}
