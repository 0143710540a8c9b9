// What is Win32's own in the application object: its hidden application
// window carries the program's task-bar entry and the application title, and
// owns the main window.
#pragma once

#include "shell/platform/application_base.h"
#include "shell/platform/win32/preview.h"
#include "shell/platform/win32/window.h"
#include "shell/platform/win32/window_icons.h"

class TApplication : public ApplicationBase, public Win32Window {
 public:
  // The application takes its clock and error boxes from `system`.
  explicit TApplication(System system = System::real());
  ~TApplication() override;

  // Called when the system says that its time, its time zone or a setting
  // changed (WM_TIMECHANGE, WM_SETTINGCHANGE): the zone's rules may be others.
  TNotifyEvent OnTimeSettingsChange;

  // Called by a form when it was shown: the application window is kept
  // visible while a window of the program is.
  void form_shown();

  // Called by a label whose text changed: the task bar's previews show it.
  void shown_texts_changed() { previews_.texts_changed(); }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  friend class ApplicationBase;

  bool main_form_visible() const;
  void centre_on_primary_screen(UINT flags);
  // The application window's real state changed (WM_SIZE), however it was
  // asked for: the system commands, Minimize and Restore, or a ShowWindow
  // from elsewhere. Each notifies once per change.
  void minimized_transition();
  void restored_transition();
  // Gives the focus to the main window, to the control saved at minimize if
  // it still exists; the 0 x 0 application window is never left active.
  void focus_main_form();

  HWND focused_ = nullptr;   // the control that had the focus when minimized
  bool minimized_ = false;   // as last notified
  bool minimizing_ = false;  // inside Minimize, which activates this window first
  WindowIcons icons_;        // the task-bar entry's
  IconicPreviews previews_;  // the task-bar entry's pictures: the main window's
};
