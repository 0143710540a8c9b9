#include "shell/platform/win32/application.h"

#include <cwctype>

#include "shell/platform/win32/text.h"

TApplication* Application = nullptr;

namespace {

// Title bar, system menu and minimize box; never sized: it stays 0 x 0 and
// only carries the task-bar entry.
constexpr DWORD application_style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// The program file's name without its folder, cut at its first full stop,
// all characters but the first in lower case.
std::wstring default_title() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path);
  name = name.substr(name.find_last_of(L"\\/") == std::wstring::npos ? 0 : name.find_last_of(L"\\/") + 1);
  name = name.substr(0, name.find(L'.'));
  for (std::size_t i = 1; i < name.size(); ++i) name[i] = static_cast<wchar_t>(std::towlower(name[i]));
  return name;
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

TApplication::TApplication(System system) : system_(system) {
  Application = this;
  register_class(L"TApplication", nullptr, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  create(0, L"TApplication", default_title().c_str(), application_style, RECT{x, y, x, y}, nullptr);
  icons_.set(Handle(), window_dpi(Handle()));
  const HMENU menu = GetSystemMenu(Handle(), FALSE);
  for (const UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

TApplication::~TApplication() {
  forms_.clear();
  destroy_owned();
  if (Application == this) Application = nullptr;
}

void TApplication::add_form(std::unique_ptr<TForm> form) {
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

int TApplication::Run(int show_mode) {
  if (main_form_ != nullptr) {
    switch (show_mode) {
      case show_maximized:
        main_form_->show(SW_SHOWMAXIMIZED);
        break;
      case show_minimized_without_activation:
        main_form_->start_minimized = true;
        Minimize();
        break;
      default:
        main_form_->show(SW_SHOWNORMAL);
        break;
    }
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::main_form_visible() const { return main_form_ != nullptr && main_form_->Visible(); }

void TApplication::centre_on_primary_screen(UINT flags) {
  SetWindowPos(Handle(), nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

void TApplication::Minimize() {
  if (IsIconic(Handle())) return;
  SetActiveWindow(Handle());
  const HWND focus = GetFocus();
  focused_ = main_form_ != nullptr && IsChild(main_form_->Handle(), focus) ? focus : nullptr;
  if (main_form_visible()) {
    // Minimized from where the main window is, so the system's animation
    // runs from it to the task bar; minimizing the owner hides the main window.
    RECT place;
    GetWindowRect(main_form_->Handle(), &place);
    SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left, 0,
                 SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    DefWindowProcW(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else {
    without_animation([this] { ShowWindow(Handle(), SW_SHOWMINNOACTIVE); });
  }
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (!IsIconic(Handle())) return;
  SetActiveWindow(Handle());
  if (main_form_visible()) {
    // Restoring the owner shows the main window again as it was hidden:
    // normal or maximized.
    DefWindowProcW(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  } else {
    without_animation([this] { ShowWindow(Handle(), SW_RESTORE); });
  }
  centre_on_primary_screen(SWP_SHOWWINDOW);
  if (main_form_ != nullptr && main_form_->start_minimized && !IsWindowVisible(main_form_->Handle())) {
    main_form_->start_minimized = false;
    main_form_->show(SW_SHOWNORMAL);
  }
  if (focused_ != nullptr && IsWindow(focused_)) SetFocus(focused_);
  if (OnRestore) OnRestore(this);
}

std::wstring TApplication::Title() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void TApplication::setTitle(const std::wstring& title) {
  wchar_t current[256] = L"";  // at most 255 characters are compared
  GetWindowTextW(Handle(), current, 256);
  if (title != current) SetWindowTextW(Handle(), title.c_str());
}

void TApplication::form_shown() {
  if (!IsWindowVisible(Handle()))
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TApplication::HandleException(const std::exception& error) {
  std::wstring text = wide_from_utf8(error.what());
  if (!text.empty() && text.back() > L'.') text += L'.';
  system_.error_boxes.show(Title(), text);
}

void TApplication::ShowFatalError(const std::exception& error) {
  system_.error_boxes.show(L"Anwendungsfehler", wide_from_utf8(error.what()));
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
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // The task-bar entry's close closes the main window.
      if (main_form_ != nullptr) SendMessageW(main_form_->Handle(), WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != 0) Terminate();
      return 0;
    case WM_DPICHANGED:
      icons_.set(Handle(), HIWORD(wparam));  // never sized: the suggested rectangle is not taken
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
