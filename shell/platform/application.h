// The application object: the program's main form, its event loop, its
// minimized state and its task-bar title. Every rule is decided here; the
// platform part (qt/application.h, win32/application.h) does what its window
// system does and reports back through ApplicationEvents.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "shell/platform/form.h"
#include "shell/platform/object.h"
#include "shell/platform/system.h"
#include "shell/platform/text.h"

#ifdef _WIN32
#include "shell/platform/win32/application.h"
#else
#include "shell/platform/qt/application.h"
#endif

// Show modes a starter may ask for; any other value shows the window normally.
inline constexpr int show_maximized = 3;
inline constexpr int show_minimized_without_activation = 7;
inline constexpr int show_default = 10;

class TApplication final : public TObject, private ApplicationEvents {
 public:
  // The application takes its clock, timers and error boxes from `system`.
  explicit TApplication(System system = System::real());
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates a form of class T and loads its resource (load_form_resource,
  // found beside T). `reference` points at it before its constructor runs;
  // the first form created becomes the main form once loaded, before its
  // OnCreate, which runs last: a close while that hook's error boxes are
  // open ends the program. If construction or loading throws, `reference`
  // is left empty and the error goes on to the caller.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form as `show_mode` asks (show_maximized,
  // show_minimized_without_activation, anything else normally) and runs the
  // event loop until the program ends. Returns the process exit code, 0; at
  // once, showing nothing, when the program was asked to end before.
  int Run(int show_mode);

  // Ends the program as closing the main form does, with exit code 0; open
  // error boxes end with it.
  void Terminate();

  // Minimizes or restores the program; a call that changes nothing calls
  // no notification.
  void Minimize();
  void Restore();

  // Called once at each real minimize or restore, however it came about,
  // with this object as sender.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  // Called when the system says that its time, its time zone or a setting
  // changed: the zone's rules may be others. (Windows says so; on Linux the
  // entry watches the zone file itself.)
  TNotifyEvent OnTimeSettingsChange;

  // The text the task bar shows for the program. Setting the title already
  // shown changes nothing.
  const Text& Title() const { return title_; }
  void setTitle(const Text& title);

  TForm* MainForm() const { return main_form_; }

  // Shows an error in a box captioned with the application title; its text
  // is the error's message after error_box_text's full-stop rule. While a
  // box of the program is open, another error shows none: boxes never nest.
  void HandleException(const std::exception& error);

  // Shows an error that stops the program, captioned "Anwendungsfehler".
  void ShowFatalError(const std::exception& error);

  // Where the layer's objects report errors: HandleException.
  ErrorReport error_report() {
    return [this](const std::exception& error) { HandleException(error); };
  }

  // The wall clock now, from the system the application was given.
  WallTime wall_clock_now() const { return system_.clock.now(); }

  // The clock, alarms and error boxes the application was given.
  const System& system() const { return system_; }

 private:
  // Keeps the loaded form; the first becomes the main form.
  void add_form(std::unique_ptr<TForm> form);

  // ApplicationEvents: what the platform reports.
  void windows_minimized(bool minimized) override;
  void minimize_asked() override { Minimize(); }
  void restore_asked() override { Restore(); }
  void end_asked() override { Terminate(); }
  void time_settings_changed() override;

  friend class TForm;  // reports its window's state through main_form_minimized
  void main_form_minimized(TForm& form, bool minimized);

  System system_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  Text title_;
  bool minimized_ = false;  // as last notified
  bool terminated_ = false;
  bool box_open_ = false;
  // Last: its window reports from its creation on (a WM_SIZE), so everything
  // it reports to is made before it.
  PlatformApplication platform_;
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
  form->attach(*this, platform_);
  try {
    load_form_resource(*form);
  } catch (...) {
    reference = nullptr;
    throw;
  }
  add_form(std::move(form));
  reference->DoCreate();
}
