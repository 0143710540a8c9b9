// A Win32 window bound to the C++ object that handles its messages: the
// object travels in CREATESTRUCT and is kept in GWLP_USERDATA.
#pragma once

#include <windows.h>

class Win32Window {
 public:
  HWND Handle() const { return handle_; }

 protected:
  Win32Window() = default;
  // Destroys the window if it still exists.
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Registers the window class `name` once per process.
  static void register_class(const wchar_t* name, HBRUSH background, HICON icon);

  // Creates the window; false when the system gives none.
  bool create(DWORD ex_style, const wchar_t* class_name, const wchar_t* text, DWORD style, RECT place, HWND parent);

  // Handles one message; the default handling is DefWindowProcW's. An error
  // a handler raises, of whatever type, is shown in a box, as a failing
  // tick's is, and the message's result is 0.
  virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND handle_ = nullptr;
};

// The screen's pixels per inch where the window is.
UINT window_dpi(HWND window);
