#include "shell/platform/application.h"

#include "shell/platform/default_title.h"
#include "shell/platform/errors.h"

TApplication* Application = nullptr;

TApplication::TApplication(System system)
    : system_(system),
      title_(default_title(PlatformApplication::program_file(), PlatformApplication::folder_separators)),
      platform_(static_cast<ApplicationEvents&>(*this), error_report()) {
  Application = this;
}

TApplication::~TApplication() {
  // The forms first, so their timers stop before anything they use is gone.
  forms_.clear();
  if (Application == this) Application = nullptr;
}

void TApplication::add_form(std::unique_ptr<TForm> form) {
  TForm& added = *form;
  if (main_form_ == nullptr) main_form_ = &added;
  forms_.push_back(std::move(form));
  platform_.form_added(added, &added == main_form_);
  if (&added == main_form_) platform_.show_title(title_, minimized_);
}

int TApplication::Run(int show_mode) {
  if (terminated_) return 0;  // asked to end before the loop ran
  if (main_form_ != nullptr) {
    switch (show_mode) {
      case show_maximized:
        platform_.show_main_form(*main_form_, Showing::maximized);
        break;
      case show_minimized_without_activation:
        platform_.show_main_form(*main_form_, Showing::minimized);
        Minimize();
        break;
      default:
        platform_.show_main_form(*main_form_, Showing::normal);
        break;
    }
  }
  platform_.run_loop();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  platform_.end_loop();
}

// A window system may report the change while it is asked for, later, or
// not at all (an offscreen platform): the state is taken from the answer as
// well, and windows_minimized drops whatever repeats it.
void TApplication::Minimize() {
  if (minimized_) return;
  if (platform_.minimize(main_form_)) windows_minimized(true);
}

void TApplication::Restore() {
  if (!minimized_) return;
  if (platform_.restore(main_form_)) windows_minimized(false);
}

// The one place the notifications are called: once per real change,
// whichever window changed and whoever asked.
void TApplication::windows_minimized(bool minimized) {
  if (minimized == minimized_) return;
  minimized_ = minimized;
  platform_.minimized_changed(main_form_, minimized_);
  platform_.show_title(title_, minimized_);
  const TNotifyEvent& notify = minimized_ ? OnMinimize : OnRestore;
  if (notify) notify(this);
}

// The main form's own window minimized or restored (a ShowWindow or a
// window manager acting on it): the program follows, as if asked.
void TApplication::main_form_minimized(TForm& form, bool minimized) {
  if (&form != main_form_) return;
  platform_.follow_main_form(form, minimized);
  windows_minimized(minimized);
}

void TApplication::time_settings_changed() {
  if (OnTimeSettingsChange) OnTimeSettingsChange(this);
}

void TApplication::setTitle(const Text& title) {
  if (title == title_) return;
  title_ = title;
  platform_.show_title(title_, minimized_);
}

// A tick that fails every second would otherwise stack a box on each open
// one, each in a modal loop of its own on the one stack, until the stack
// or the system's window quota runs out. The ticks go on behind the box.
void TApplication::HandleException(const std::exception& error) {
  if (box_open_) return;
  box_open_ = true;
  const struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{box_open_};
  const Text caption = title_;
  const Text text = text_from_utf8(error_box_text(error.what()));
  platform_.modal([&] { system_.error_boxes.show(caption, text); });
}

void TApplication::ShowFatalError(const std::exception& error) {
  system_.error_boxes.show(text_from_utf8(fatal_error_caption), text_from_utf8(error.what()));
}
