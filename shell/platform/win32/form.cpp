#include "shell/platform/win32/form.h"

#include "shell/platform/centre.h"
#include "shell/platform/errors.h"
#include "shell/platform/win32/application.h"
#include "shell/platform/win32/controls.h"

namespace {

// bsSingle with the default border icons: no sizing frame, so the frame
// cannot be dragged, but the maximize box enlarges the window.
constexpr DWORD form_style =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD form_ex_style = 0;

// The text height of the window font the layout was designed with.
constexpr int design_text_height = 13;

}  // namespace

Scale form_scale(const FontDesign& font, UINT dpi) {
  if (dpi == 96) return Scale{};
  const HFONT window_font = CreateFontW(-MulDiv(-pixel_height(font.points), static_cast<int>(dpi), 96), 0, 0, 0,
                                        FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face.c_str());
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, window_font);
  SIZE zero{};
  GetTextExtentPoint32W(screen, L"0", 1, &zero);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(window_font);
  if (zero.cy <= 0 || zero.cy == design_text_height) return Scale{};
  return Scale{zero.cy, design_text_height};
}

PlatformForm::~PlatformForm() {
  // The controls' windows go with the form's; their objects after it.
  if (Handle() != nullptr) DestroyWindow(Handle());
  destroy_owned();
}

void PlatformForm::attach(PlatformApplication& application) {
  application_ = &application;
  report_errors_to(application.error_report());
}

void PlatformForm::shown_text_changed() {
  if (application_ != nullptr) application_->shown_texts_changed();
}

void PlatformForm::create_window(const wchar_t* class_name, const std::wstring& caption, RECT stored, FontDesign font) {
  register_class(class_name, GetSysColorBrush(COLOR_BTNFACE), LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
  font_ = std::move(font);
  caption_ = caption;
  design_client_ = SIZE{stored.right - stored.left, stored.bottom - stored.top};
  RECT place = stored;
  AdjustWindowRectEx(&place, form_style, FALSE, form_ex_style);
  const HWND owner = application_ != nullptr ? application_->Handle() : nullptr;
  if (!create(form_ex_style, class_name, caption.c_str(), form_style, place, owner))
    throw EOutOfResources(no_window_message);
  icons_.set(Handle(), window_dpi(Handle()));
}

void PlatformForm::complete() {
  const UINT dpi = window_dpi(Handle());
  const Scale scale = scale_controls(dpi);
  RECT frame{0, 0, scale(design_client_.cx), scale(design_client_.cy)};
  AdjustWindowRectExForDpi(&frame, form_style, FALSE, form_ex_style, dpi);
  SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Scale PlatformForm::scale_controls(UINT dpi) {
  const Scale scale = form_scale(font_, dpi);
  for (PlatformLabel* control : controls_) control->apply_scale(scale);
  return scale;
}

void PlatformForm::show(int command) {
  if (command != SW_HIDE)
    events_.showing(command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE, false);
  visible_ = command != SW_HIDE;
  ShowWindow(Handle(), command);
  if (application_ != nullptr) application_->form_shown();
}

// The desktop is the virtual screen over all monitors; the window's size
// includes its frame and title bar.
void PlatformForm::centre(bool) {
  RECT frame;
  GetWindowRect(Handle(), &frame);
  const Desktop desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const DesktopPlace place = desktop_centre(desktop, frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(Handle(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT PlatformForm::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The minimize box minimizes the program: the application window,
      // which owns this one and carries the task-bar entry.
      if ((wparam & 0xFFF0) == SC_MINIMIZE && events_.minimize_asked()) return 0;
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        // Also while an error box has disabled this window, where the
        // system's default would drop it.
        SendMessageW(Handle(), WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      // Shown again with its restored owner: the system's default would
      // show it normal; a window that was maximized comes back maximized.
      if (wparam != 0 && lparam == SW_PARENTOPENING && IsZoomed(Handle())) {
        ShowWindow(Handle(), SW_SHOWNA);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (!events_.close_asked()) ShowWindow(Handle(), SW_HIDE);
      return 0;
    case WM_SIZE:
      // Its own state, also where no command of the program's set it (a
      // ShowWindow from elsewhere). A hidden window's sizes are no showing.
      if (wparam == SIZE_MINIMIZED) events_.window_minimized(true);
      if ((wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) && IsWindowVisible(Handle()))
        events_.window_minimized(false);
      break;
    case WM_DPICHANGED: {
      // The system's rectangle is taken as it is, size and place: another
      // size can move the window's centre back across a monitor border and
      // change the scale again, back and forth. Only the controls are
      // scaled anew, from their design values.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      scale_controls(HIWORD(wparam));
      icons_.set(Handle(), HIWORD(wparam));
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != 0) events_.end_asked();
      return 0;
    default:
      break;
  }
  return Win32Window::on_message(message, wparam, lparam);
}
