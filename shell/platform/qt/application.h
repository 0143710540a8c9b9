// The Qt application part.
//
// Implemented: the event loop, minimize and restore of the main form's
// window, the task-bar title, error boxes modal to the program.
// Differs: X11 task bars read either a window's icon name or its title: the
// icon name always carries the application title; the window title carries
// it while the main form is minimized and the form's caption whenever it is
// visible. The main form is the program's one window, so following it
// (follow_main_form) needs nothing.
#pragma once

#include <string>
#include <string_view>

#include "shell/platform/platform_parts.h"
#include "shell/platform/qt/form.h"

class PlatformApplication {
 public:
  PlatformApplication(ApplicationEvents& events, ErrorReport report);

  static std::string program_file();
  static constexpr std::string_view folder_separators = "/";

  void form_added(PlatformForm& form, bool main);
  void show_main_form(PlatformForm& form, Showing showing);
  void run_loop();
  void end_loop();
  bool minimize(PlatformForm* main_form);
  bool restore(PlatformForm* main_form);
  void follow_main_form(PlatformForm&, bool) {}
  void minimized_changed(PlatformForm*, bool) {}
  void show_title(const Text& title, bool minimized);
  void modal(const std::function<void()>& box) { box(); }

 private:
  PlatformForm* main_form_ = nullptr;
  bool running_ = false;  // inside Run's event loop
};

static_assert(ApplicationPlatform<PlatformApplication, PlatformForm>);
