// What is Qt's own in the application object. X11 task bars read either a
// window's icon name or its title: the icon name always carries the
// application title; the window title carries it while the main form is
// minimized and the form's caption whenever it is visible.
#pragma once

#include <QString>

#include "shell/platform/application_base.h"

class TApplication : public ApplicationBase {
 public:
  // The application takes its clock, timers and error boxes from `system`.
  explicit TApplication(System system = System::real());
  ~TApplication() override;

  // Called by the main form when its window state changed.
  void main_form_state_changed(Qt::WindowStates old_state, Qt::WindowStates new_state);

 private:
  friend class ApplicationBase;

  void apply_title();
  void minimized_transition();
  void restored_transition();

  QString title_;
  bool iconic_ = false;
  bool running_ = false;  // inside Run's event loop
};
