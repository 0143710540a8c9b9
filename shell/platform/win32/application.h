// The Win32 application part: the application window.
//
// Implemented: a 0 x 0 top-level window that carries the program's task-bar
// entry and the application title and owns the main form; the message loop;
// minimize and restore of that window, which hides and shows the main form
// with it; error boxes modal to the whole program.
// Differs: the main form's own window can be minimized or restored apart
// from it (a ShowWindow from another program): follow_main_form brings the
// application window after it, so the pair is never half minimized. The
// system's time, zone and setting changes are reported (WM_TIMECHANGE,
// WM_SETTINGCHANGE).
#pragma once

#include <string>
#include <string_view>

#include "shell/platform/platform_parts.h"
#include "shell/platform/win32/form.h"
#include "shell/platform/win32/preview.h"
#include "shell/platform/win32/window.h"
#include "shell/platform/win32/window_icons.h"

class PlatformApplication : public Win32Window {
 public:
  PlatformApplication(ApplicationEvents& events, ErrorReport report);
  ~PlatformApplication() override;

  static std::string program_file();
  static constexpr std::string_view folder_separators = "\\/";

  void form_added(PlatformForm& form, bool main);
  void show_main_form(PlatformForm& form, Showing showing);
  void run_loop();
  void end_loop();
  bool minimize(PlatformForm* main_form);
  bool restore(PlatformForm* main_form);
  void follow_main_form(PlatformForm& form, bool minimized);
  void minimized_changed(PlatformForm* main_form, bool minimized);
  void show_title(const Text& title, bool minimized);
  void modal(const std::function<void()>& box);

  // Called by a form when it was shown: the application window is kept
  // visible while a window of the program is.
  void form_shown();

  // The window an error box is owned by while one is shown; none otherwise.
  static HWND box_owner() { return box_owner_; }

  // Called by a label whose text changed: the task bar's previews show it.
  void shown_texts_changed() { previews_.texts_changed(); }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  bool main_form_visible() const;
  void centre_on_primary_screen(UINT flags);
  // Gives the focus to the main window, to the control saved at minimize if
  // it still exists; the 0 x 0 application window is never left active.
  void focus_main_form();

  ApplicationEvents& events_;
  PlatformForm* main_form_ = nullptr;
  HWND focused_ = nullptr;   // the control that had the focus when minimized
  bool minimizing_ = false;  // inside minimize, which activates this window first
  WindowIcons icons_;        // the task-bar entry's
  IconicPreviews previews_;  // the task-bar entry's pictures: the main window's
  static HWND box_owner_;
};

static_assert(ApplicationPlatform<PlatformApplication, PlatformForm>);
