// A Win32 window bound to the C++ object that handles its messages: the
// object travels in CREATESTRUCT and is kept in GWLP_USERDATA.
#pragma once

#include <windows.h>

#include <utility>

#include "shell/platform/errors.h"

class Win32Window {
 public:
  HWND Handle() const { return handle_; }
  // Where an error raised while handling a message goes.
  const ErrorReport& error_report() const { return report_; }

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

  // Errors raised while handling a message go to `report`; none is set
  // at first, and they are dropped.
  void report_errors_to(ErrorReport report) { report_ = std::move(report); }

  // Handles one message; the default handling is DefWindowProcW's. An error
  // a handler raises, of whatever type, goes to the error report, as a
  // failing tick's does, and the message's result is 0.
  virtual LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND handle_ = nullptr;
  ErrorReport report_;
};

// The screen's pixels per inch where the window is.
UINT window_dpi(HWND window);
