// The program's picture in the shell's previews of its task-bar entry (the
// thumbnail, Aero Peek, Alt+Tab): the entry belongs to the 0 x 0 application
// window, so the desktop window manager is handed pictures of the main form
// instead, drawn from the form's controls, also while the form is hidden.
#pragma once

#include <windows.h>

// The size a picture of `size` takes to fit into `room` with its aspect
// ratio kept: `size` itself where it fits, never larger, and at least one
// pixel each way. Preconditions: every extent > 0.
SIZE fit_into(SIZE size, SIZE room);

// A picture of `form`'s client area at fit_into(client size, `room`): a
// 32-bit top-down DIB section, opaque (alpha 255 throughout), as the
// desktop window manager takes it. The form's background is its class
// brush; each child window draws itself on it through WM_PRINTCLIENT, so a
// hidden form is drawn as it would stand on the screen. nullptr when the
// form has no client area or the system gives no bitmap; the caller
// deletes it.
HBITMAP form_picture(HWND form, SIZE room);

// The iconic representation of the window that carries the task-bar entry:
// the desktop window manager asks for pictures of it (its thumbnail, its
// live preview) when it shows them, and this answers with the form's.
class IconicPreviews {
 public:
  // Asks the desktop window manager to take `entry`'s previews from the
  // program (DWMWA_FORCE_ICONIC_REPRESENTATION, DWMWA_HAS_ICONIC_BITMAP).
  void attach(HWND entry);

  // WM_DWMSENDICONICTHUMBNAIL, its lParam the largest size allowed (width
  // in the high word, height in the low): a picture of `form` that fits.
  void send_thumbnail(HWND form, LPARAM largest);
  // WM_DWMSENDICONICLIVEPREVIEWBITMAP: `form` at its own size.
  void send_live_preview(HWND form);

  // The shown texts changed: the pictures handed over are renewed if one
  // was handed over since they were last renewed. Between two asks the
  // system is told once, so never more than once a tick, and never while
  // no preview is shown. Returns whether it was told.
  bool texts_changed();

 private:
  HWND entry_ = nullptr;
  bool handed_over_ = false;  // a picture was handed over since the last renewal
};
