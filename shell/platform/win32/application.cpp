#include "shell/platform/application.h"

#include <utility>

#include "shell/platform/default_title.h"

namespace {

// Title bar, system menu and minimize box; never sized: it stays 0 x 0 and
// only carries the task-bar entry.
constexpr DWORD application_style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// The program file's name, as default_title takes it.
Text program_file_title() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return default_title(utf8_from_text(path), "\\/");
}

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

TApplication::TApplication(System system) : ApplicationBase(system) {
  Application = this;
  register_class(L"TApplication", nullptr, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  create(0, L"TApplication", program_file_title().c_str(), application_style, RECT{x, y, x, y}, nullptr);
  icons_.set(Handle(), window_dpi(Handle()));
  previews_.attach(Handle());
  const HMENU menu = GetSystemMenu(Handle(), FALSE);
  for (const UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

TApplication::~TApplication() {
  close_forms();
  destroy_owned();
  if (Application == this) Application = nullptr;
}

void ApplicationBase::form_added() {}

void ApplicationBase::show_main_form(Showing showing) {
  if (showing == Showing::maximized) return main_form_->show(SW_SHOWMAXIMIZED);
  if (showing == Showing::minimized) {
    main_form_->set_start_minimized(true);
    return Minimize();
  }
  main_form_->show(SW_SHOWNORMAL);
}

void ApplicationBase::run_loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void ApplicationBase::end_loop() { PostQuitMessage(0); }

bool TApplication::main_form_visible() const { return MainForm() != nullptr && MainForm()->Visible(); }

void TApplication::centre_on_primary_screen(UINT flags) {
  SetWindowPos(Handle(), nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

void ApplicationBase::Minimize() {
  TApplication& self = platform();
  const HWND window = self.Handle();
  if (IsIconic(window)) return;
  // Saved before this window takes the activation, which takes the focus.
  const HWND focus = GetFocus();
  self.focused_ = main_form_ != nullptr && IsChild(main_form_->Handle(), focus) ? focus : nullptr;
  self.minimizing_ = true;
  SetActiveWindow(window);
  if (self.main_form_visible()) {
    // Minimized from where the main window is, so the system's animation
    // runs from it to the task bar; minimizing the owner hides the main window.
    RECT place;
    GetWindowRect(main_form_->Handle(), &place);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, 0,
                 SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    DefWindowProcW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else {
    without_animation([window] { ShowWindow(window, SW_SHOWMINNOACTIVE); });
  }
  self.minimizing_ = false;
  if (IsIconic(window)) self.minimized_transition();  // a system that sent no WM_SIZE
}

void ApplicationBase::Restore() {
  TApplication& self = platform();
  const HWND window = self.Handle();
  if (!IsIconic(window)) return;
  SetActiveWindow(window);
  if (self.main_form_visible()) {
    // Restoring the owner shows the main window again as it was hidden:
    // normal or maximized.
    DefWindowProcW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    without_animation([window] { ShowWindow(window, SW_RESTORE); });
  }
  if (!IsIconic(window)) self.restored_transition();  // a system that sent no WM_SIZE
}

void TApplication::minimized_transition() {
  if (std::exchange(minimized_, true)) return;
  // The system hides the owned windows with a minimized owner only on some
  // paths (a ShowWindow from elsewhere is not one under Wine).
  ShowOwnedPopups(Handle(), FALSE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::restored_transition() {
  if (!std::exchange(minimized_, false)) return;
  centre_on_primary_screen(SWP_SHOWWINDOW);
  ShowOwnedPopups(Handle(), TRUE);
  TForm* main_form = MainForm();
  if (main_form != nullptr && main_form->start_minimized() && !IsWindowVisible(main_form->Handle())) {
    main_form->set_start_minimized(false);
    main_form->show(SW_SHOWNORMAL);
  }
  focus_main_form();
  if (OnRestore) OnRestore(this);
}

void TApplication::focus_main_form() {
  if (MainForm() == nullptr) return;
  const HWND main_form = MainForm()->Handle();
  if (!IsWindowVisible(main_form) || !IsWindowEnabled(main_form)) return;
  // SetFocus on a control of another top-level window activates that window.
  SetFocus(focused_ != nullptr && IsChild(main_form, focused_) ? focused_ : main_form);
}

Text ApplicationBase::Title() const {
  const HWND window = static_cast<const TApplication&>(*this).Handle();
  Text text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void ApplicationBase::setTitle(const Text& title) {
  const HWND window = platform().Handle();
  wchar_t current[256] = L"";  // at most 255 characters are compared
  GetWindowTextW(window, current, 256);
  if (title != current) SetWindowTextW(window, title.c_str());
}

void TApplication::form_shown() {
  if (!IsWindowVisible(Handle()))
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TApplication::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The lowest four bits are the system's own; the command is the rest.
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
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
      if (wparam == SIZE_MINIMIZED) minimized_transition();
      if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) restored_transition();
      break;
    case WM_SETFOCUS:
      // Activated from the task bar, or by the system after a restore: the
      // main window takes the activation and the keys.
      if (!minimizing_ && !IsIconic(Handle())) focus_main_form();
      return 0;
    case WM_CLOSE:
      // The task-bar entry's close closes the main window.
      if (MainForm() != nullptr) SendMessageW(MainForm()->Handle(), WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != 0) Terminate();
      return 0;
    case WM_DPICHANGED:
      icons_.set(Handle(), HIWORD(wparam));  // never sized: the suggested rectangle is not taken
      return 0;
    case WM_DWMSENDICONICTHUMBNAIL:
      if (MainForm() != nullptr) previews_.send_thumbnail(MainForm()->Handle(), lparam);
      return 0;
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP:
      if (MainForm() != nullptr) previews_.send_live_preview(MainForm()->Handle());
      return 0;
    case WM_TIMECHANGE:
    case WM_SETTINGCHANGE:
      // Rare, and the zone changes with either; its lParam names no zone change reliably.
      if (OnTimeSettingsChange) OnTimeSettingsChange(this);
      break;
    default:
      break;
  }
  return Win32Window::on_message(message, wparam, lparam);
}
