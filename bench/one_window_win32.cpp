// The least Win32 program that shows a ticking clock: one window, a
// one-second SetTimer, the local time drawn in WM_PAINT. What
// tests/windows/window_figures.py holds kelvaron.exe's idle cost against.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      // Only marks the window stale; the drawing waits for WM_PAINT. TRUE has BeginPaint erase
      // with the class brush, so no old digits remain.
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Also validates the update region; without this Windows would keep sending WM_PAINT.
      const HDC device = BeginPaint(window, &paint);
      SYSTEMTIME now;
      GetLocalTime(&now);
      // Room to spare: "23:59:59" takes 8 characters plus the terminator.
      wchar_t text[16];
      const int length = std::swprintf(text, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
      TextOutW(device, 24, 24, text, length);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      // Makes GetMessageW return 0, which ends the loop in WinMain.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_mode) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = L"OneWindow";
  RegisterClassW(&window_class);
  const HWND window = CreateWindowW(L"OneWindow", L"One window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                                    120, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show_mode);
  // Ticks are not aligned to the turn of the second, so the shown time can lag by about a second.
  SetTimer(window, 1, 1000, nullptr);
  MSG message;
  // Comparing with 0 also ends the loop on -1, the error return, which a plain truth test would
  // take for a message.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
