// The application object: creates the main window, runs the event loop,
// reports errors, and carries the application title and the minimize and
// restore notifications.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "shell/platform/qt/errors.h"
#include "shell/platform/qt/form.h"
#include "shell/platform/qt/system.h"

// Show modes a starter may ask for; any other value shows the window normally.
inline constexpr int show_maximized = 3;
inline constexpr int show_minimized_without_activation = 7;
inline constexpr int show_default = 10;

class TApplication : public QObject {
 public:
  // The application takes its clock, timers and error boxes from `system`.
  explicit TApplication(System system = System::real());
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates a form of class T. `reference` points at it before its OnCreate
  // runs; the first form created becomes the main form. If construction
  // throws, `reference` is left empty and the error goes on to the caller.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form as `show_mode` asks and runs the event loop until
  // the main form is closed. Returns the process exit code, 0.
  int Run(int show_mode);

  // Ends the program as closing the main form does, with exit code 0; open
  // error boxes are closed first.
  void Terminate();

  // Minimizes or restores the main form; a call that changes nothing calls
  // no notification.
  void Minimize();
  void Restore();

  // Called at the end of a real minimize or restore, with this object as sender.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

  // The text a task bar shows for the program. X11 task bars read either a
  // window's icon name or its title: the icon name always carries this title;
  // the window title carries it while the main form is minimized and the
  // form's caption whenever it is visible. Setting the title already shown
  // changes nothing.
  const QString& Title() const { return title_; }
  void setTitle(const QString& title);

  TForm* MainForm() const { return main_form_; }

  // Shows an error in a box captioned with the application title; a full
  // stop is appended when the message's last character sorts after it.
  void HandleException(const std::exception& error);

  // Shows an error that stops the program, captioned "Anwendungsfehler".
  void ShowFatalError(const std::exception& error);

  const System& system() const { return system_; }

  // Called by the main form when its window state changed.
  void main_form_state_changed(Qt::WindowStates old_state, Qt::WindowStates new_state);

 private:
  void add_form(std::unique_ptr<TForm> form);
  void apply_title();
  void minimized_transition();
  void restored_transition();

  System system_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  QString title_;
  bool iconic_ = false;
  bool terminated_ = false;
  bool running_ = false;  // inside Run's event loop
};

// The one application object, while it exists.
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  reference = nullptr;
  auto form = std::make_unique<T>();
  reference = form.get();
  form->DoCreate();
  add_form(std::move(form));
}
