/*
 * Routes a native window's messages to a C++ object. The pointer that create passes along is
 * stored by procedure on WM_NCCREATE, and messages then reach the virtual on_message until
 * WM_NCDESTROY parts the two. Only procedure sets or clears handle_.
 */
#include "shell/platform/win32/window.h"

#include "shell/platform/errors.h"

Win32Window::~Win32Window() {
  if (handle_ != nullptr) {
    // Unbound first: the messages DestroyWindow sends then go to DefWindowProcW, not to an object
    // whose derived part is already destroyed.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

void Win32Window::register_class(const wchar_t* name, HBRUSH background, HICON icon) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // A class already registered keeps its first background and icon; the arguments of later calls
  // are ignored.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = background;
  window_class.hIcon = icon;
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

bool Win32Window::create(DWORD ex_style, const wchar_t* class_name, const wchar_t* text, DWORD style, RECT place,
                         HWND parent) {
  CreateWindowExW(ex_style, class_name, text, style, place.left, place.top, place.right - place.left,
                  place.bottom - place.top, parent, nullptr, GetModuleHandleW(nullptr), this);
  // Already set by procedure, which runs inside CreateWindowExW.
  return handle_ != nullptr;
}

LRESULT Win32Window::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(handle_, message, wparam, lparam);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has bound an object.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Keeps the destructor from destroying the window a second time.
    self->handle_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // Nothing may unwind through the system's frames: an error ends the
  // message's handling with 0.
  LRESULT result = 0;
  catch_and_report([&] { result = self->on_message(message, wparam, lparam); }, self->report_);
  return result;
}

UINT window_dpi(HWND window) {
  // GetDpiForWindow gives 0 for an invalid handle, so that case also falls back to the system's
  // value.
  const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  return dpi != 0 ? dpi : GetDpiForSystem();
}
