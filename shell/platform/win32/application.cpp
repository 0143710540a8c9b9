#include "shell/platform/win32/application.h"

namespace {

// Title bar, system menu and minimize box; never sized: it stays 0 x 0 and
// only carries the task-bar entry.
constexpr DWORD application_style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// Runs `change` with the system's minimize animation off.
template <class Change>
void without_animation(Change change) {
  ANIMATIONINFO animation{sizeof animation, 0};
  SystemParametersInfoW(SPI_GETANIMATION, sizeof animation, &animation, 0);
  const int before = animation.iMinAnimate;
  if (before != 0) {
    animation.iMinAnimate = 0;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof animation, &animation, 0);
  }
  change();
  if (before != 0) {
    animation.iMinAnimate = before;
    SystemParametersInfoW(SPI_SETANIMATION, sizeof animation, &animation, 0);
  }
}

}  // namespace

HWND PlatformApplication::box_owner_ = nullptr;

PlatformApplication::PlatformApplication(ApplicationEvents& events, ErrorReport report) : events_(events) {
  report_errors_to(std::move(report));
  register_class(L"TApplication", nullptr, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  create(0, L"TApplication", L"", application_style, RECT{x, y, x, y}, nullptr);
  icons_.set(Handle(), window_dpi(Handle()));
  previews_.attach(Handle());
  const HMENU menu = GetSystemMenu(Handle(), FALSE);
  for (const UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

// The forms are gone by now; the windows they owned with them.
PlatformApplication::~PlatformApplication() = default;

std::string PlatformApplication::program_file() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return utf8_from_text(path);
}

void PlatformApplication::form_added(PlatformForm& form, bool main) {
  if (main) main_form_ = &form;
}

void PlatformApplication::show_main_form(PlatformForm& form, Showing showing) {
  if (showing == Showing::maximized) return form.show(SW_SHOWMAXIMIZED);
  // Hidden until the first restore shows it: Run minimizes the program.
  if (showing == Showing::minimized) return form.set_start_minimized(true);
  form.show(SW_SHOWNORMAL);
}

void PlatformApplication::run_loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PlatformApplication::end_loop() { PostQuitMessage(0); }

bool PlatformApplication::main_form_visible() const { return main_form_ != nullptr && main_form_->visible(); }

void PlatformApplication::centre_on_primary_screen(UINT flags) {
  SetWindowPos(Handle(), nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

bool PlatformApplication::minimize(PlatformForm* main_form) {
  const HWND window = Handle();
  if (IsIconic(window)) return true;
  // Saved before this window takes the activation, which takes the focus.
  const HWND focus = GetFocus();
  focused_ = main_form != nullptr && IsChild(main_form->Handle(), focus) ? focus : nullptr;
  minimizing_ = true;
  SetActiveWindow(window);
  if (main_form_visible()) {
    // Minimized from where the main window is, so the system's animation
    // runs from it to the task bar; minimizing the owner hides the main window.
    RECT place;
    GetWindowRect(main_form->Handle(), &place);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, 0,
                 SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    DefWindowProcW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else {
    without_animation([window] { ShowWindow(window, SW_SHOWMINNOACTIVE); });
  }
  minimizing_ = false;
  return IsIconic(window);
}

bool PlatformApplication::restore(PlatformForm*) {
  const HWND window = Handle();
  if (!IsIconic(window)) return true;
  SetActiveWindow(window);
  if (main_form_visible()) {
    // Restoring the owner shows the main window again as it was hidden:
    // normal or maximized.
    DefWindowProcW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    without_animation([window] { ShowWindow(window, SW_RESTORE); });
  }
  return !IsIconic(window);
}

void PlatformApplication::follow_main_form(PlatformForm& form, bool minimized) {
  if (minimized) {
    minimize(&form);
  } else {
    restore(&form);
  }
}

void PlatformApplication::minimized_changed(PlatformForm* main_form, bool minimized) {
  if (minimized) {
    // The system hides the owned windows with a minimized owner only on some
    // paths (a ShowWindow from elsewhere is not one under Wine).
    ShowOwnedPopups(Handle(), FALSE);
    return;
  }
  centre_on_primary_screen(SWP_SHOWWINDOW);
  ShowOwnedPopups(Handle(), TRUE);
  if (main_form != nullptr) {
    if (main_form->start_minimized() && !IsWindowVisible(main_form->Handle())) {
      main_form->set_start_minimized(false);
      main_form->show(SW_SHOWNORMAL);
    } else if (IsIconic(main_form->Handle())) {
      // Minimized on its own before the program was: shown as it was before.
      ShowWindow(main_form->Handle(), SW_RESTORE);
    }
  }
  focus_main_form();
}

void PlatformApplication::focus_main_form() {
  if (main_form_ == nullptr) return;
  const HWND main_form = main_form_->Handle();
  if (!IsWindowVisible(main_form) || !IsWindowEnabled(main_form)) return;
  // SetFocus on a control of another top-level window activates that window.
  SetFocus(focused_ != nullptr && IsChild(main_form, focused_) ? focused_ : main_form);
}

void PlatformApplication::show_title(const Text& title, bool) { SetWindowTextW(Handle(), title.c_str()); }

// Owned by the application window, so a box stays with the program's task-bar
// entry, also while the main window is hidden. Modal to the whole program, as
// a task-modal box is: the main window is disabled while a box is open, and
// the box comes to the front, also when a tick in the background raised it.
// The program's ticks go on in the box's own message loop.
void PlatformApplication::modal(const std::function<void()>& box) {
  const HWND main_form = main_form_ != nullptr ? main_form_->Handle() : nullptr;
  const bool disabled_here = main_form != nullptr && !EnableWindow(main_form, FALSE);
  box_owner_ = Handle();
  box();
  box_owner_ = nullptr;
  if (!disabled_here) return;
  EnableWindow(main_form, TRUE);
  // The closed box gave the activation to its owner while the main window
  // was still disabled.
  if (GetActiveWindow() == Handle() && !IsIconic(Handle()) && IsWindowVisible(main_form)) SetActiveWindow(main_form);
}

void PlatformApplication::form_shown() {
  if (!IsWindowVisible(Handle()))
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT PlatformApplication::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The lowest four bits are the system's own; the command is the rest.
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          events_.minimize_asked();
          return 0;
        case SC_RESTORE:
          events_.restore_asked();
          return 0;
        case SC_CLOSE:
          // Also while an error box has disabled this window, where the
          // system's default would drop it: a close always ends the program.
          SendMessageW(Handle(), WM_CLOSE, 0, 0);
          return 0;
        default:
          break;
      }
      break;
    case WM_SIZE:
      // However it was asked for: the system commands, minimize and
      // restore, or a ShowWindow from elsewhere.
      if (wparam == SIZE_MINIMIZED) events_.windows_minimized(true);
      if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) events_.windows_minimized(false);
      break;
    case WM_SETFOCUS:
      // Activated from the task bar, or by the system after a restore: the
      // main window takes the activation and the keys.
      if (!minimizing_ && !IsIconic(Handle())) focus_main_form();
      return 0;
    case WM_CLOSE:
      // The task-bar entry's close closes the main window.
      if (main_form_ != nullptr) SendMessageW(main_form_->Handle(), WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != 0) events_.end_asked();
      return 0;
    case WM_DPICHANGED:
      icons_.set(Handle(), HIWORD(wparam));  // never sized: the suggested rectangle is not taken
      return 0;
    case WM_DWMSENDICONICTHUMBNAIL:
      if (main_form_ != nullptr) previews_.send_thumbnail(main_form_->Handle(), lparam);
      return 0;
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP:
      if (main_form_ != nullptr) previews_.send_live_preview(main_form_->Handle());
      return 0;
    case WM_TIMECHANGE:
    case WM_SETTINGCHANGE:
      // Rare, and the zone changes with either; its lParam names no zone change reliably.
      events_.time_settings_changed();
      break;
    default:
      break;
  }
  return Win32Window::on_message(message, wparam, lparam);
}
