// What the application object is and does on every platform: the contract
// of TApplication, declared once. The members marked "platform" are defined
// in the platform's application.cpp; the rest in application_base.cpp.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "shell/platform/form.h"
#include "shell/platform/object.h"
#include "shell/platform/system.h"
#include "shell/platform/text.h"

// Show modes a starter may ask for; any other value shows the window normally.
inline constexpr int show_maximized = 3;
inline constexpr int show_minimized_without_activation = 7;
inline constexpr int show_default = 10;

class TApplication;

// The one application object, while it exists.
extern TApplication* Application;

class ApplicationBase : public TObject {
 public:
  ApplicationBase(const ApplicationBase&) = delete;
  ApplicationBase& operator=(const ApplicationBase&) = delete;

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

  // Platform. Minimizes or restores the program; a call that changes
  // nothing calls no notification.
  void Minimize();
  void Restore();

  // Called at the end of a real minimize or restore, with this object as sender.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // Platform. The text the task bar shows for the program. Setting the title
  // already shown changes nothing.
  Text Title() const;
  void setTitle(const Text& title);

  TForm* MainForm() const { return main_form_; }

  // Shows an error in a box captioned with the application title; its text
  // is the error's message after error_box_text's full-stop rule.
  void HandleException(const std::exception& error);

  // Shows an error that stops the program, captioned "Anwendungsfehler".
  void ShowFatalError(const std::exception& error);

  // The wall clock now, from the system the application was given.
  WallTime wall_clock_now() const { return system_.clock.now(); }

  // The clock, alarms and error boxes the application was given.
  const System& system() const { return system_; }

 protected:
  explicit ApplicationBase(System system) : system_(system) {}
  ~ApplicationBase() override;

  // Destroys the forms: called first by the platform's destructor, so
  // their timers stop before anything they use is gone.
  void close_forms() { forms_.clear(); }

 private:
  enum class Showing { normal, maximized, minimized };

  void add_form(std::unique_ptr<TForm> form);
  TApplication& platform();
  // Platform: shows the main form (there is one) the way asked.
  void show_main_form(Showing showing);
  // Platform: called once a form was added.
  void form_added();
  // Platform: runs the event loop until it is ended.
  void run_loop();
  // Platform: ends the event loop and whatever loop runs inside it.
  void end_loop();

  System system_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
};

template <class T>
void ApplicationBase::CreateForm(T*& reference) {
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
  try {
    load_form_resource(*form);
  } catch (...) {
    reference = nullptr;
    throw;
  }
  if (main_form_ == nullptr) main_form_ = form.get();
  form->DoCreate();
  add_form(std::move(form));
}
