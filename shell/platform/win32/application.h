// The application object: its hidden application window carries the
// program's task-bar entry and the application title; it creates the main
// window, runs the message loop, minimizes and restores the program with
// notifications, and reports errors.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shell/platform/win32/errors.h"
#include "shell/platform/win32/form.h"
#include "shell/platform/win32/system.h"
#include "shell/platform/win32/window.h"
#include "shell/platform/win32/window_icons.h"

// Show modes a starter may ask for; any other value shows the window normally.
inline constexpr int show_maximized = 3;
inline constexpr int show_minimized_without_activation = 7;
inline constexpr int show_default = 10;

class TApplication : public TObject, public Win32Window {
 public:
  // The application takes its clock and error boxes from `system`.
  explicit TApplication(System system = System::real());
  ~TApplication() override;

  // Creates a form of class T. `reference` points at it before its
  // constructor runs; the first form created becomes the main form. If
  // construction throws, `reference` is left empty and the error goes on.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form as `show_mode` asks (the starter's
  // STARTUPINFO.wShowWindow) and runs the message loop until the program
  // ends. Returns the process exit code, 0.
  int Run(int show_mode);

  // Ends the message loop, as closing the main form does; open error boxes
  // end with it.
  void Terminate();

  // The minimize and restore operations; one that would change nothing
  // calls no notification.
  void Minimize();
  void Restore();

  // Called at the end of a real minimize or restore, with this object as sender.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // Called when the system says that its time, its time zone or a setting
  // changed (WM_TIMECHANGE, WM_SETTINGCHANGE): the zone's rules may be others.
  TNotifyEvent OnTimeSettingsChange;

  // The application window's text, which the task-bar entry shows. Setting
  // the title already shown changes nothing.
  std::wstring Title() const;
  void setTitle(const std::wstring& title);

  TForm* MainForm() const { return main_form_; }

  // Shows an error in a box captioned with the application title; a full
  // stop is appended when the message's last character sorts after it.
  void HandleException(const std::exception& error);

  // Shows an error that stops the program, captioned "Anwendungsfehler".
  void ShowFatalError(const std::exception& error);

  const System& system() const { return system_; }

  // Called by a form when it was shown: the application window is kept
  // visible while a window of the program is.
  void form_shown();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void add_form(std::unique_ptr<TForm> form);
  bool main_form_visible() const;
  void centre_on_primary_screen(UINT flags);

  System system_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  HWND focused_ = nullptr;  // the control that had the focus when minimized
  WindowIcons icons_;       // the task-bar entry's
};

// The one application object, while it exists.
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  // The memory first, so that `reference` is valid while the form is built.
  void* memory = ::operator new(sizeof(T));
  reference = static_cast<T*>(memory);
  std::unique_ptr<T> form;
  try {
    form.reset(new (memory) T());
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  form->DoCreate();
  add_form(std::move(form));
}
