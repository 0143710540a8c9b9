/*
 * Owns the created forms and leaves windows, title and event loop to the platform's members. An
 * end request is kept in terminated_, so Run honours one made before the loop starts.
 */
#include "shell/platform/application_base.h"

#include "shell/platform/application.h"
#include "shell/platform/errors.h"

TApplication* Application = nullptr;

ApplicationBase::~ApplicationBase() = default;

// Holds only while every ApplicationBase is the base of a TApplication.
TApplication& ApplicationBase::platform() { return static_cast<TApplication&>(*this); }

void ApplicationBase::add_form(std::unique_ptr<TForm> form) {
  forms_.push_back(std::move(form));
  form_added();
}

int ApplicationBase::Run(int show_mode) {
  if (terminated_) return 0;  // asked to end before the loop ran
  if (main_form_ != nullptr) {
    switch (show_mode) {
      case show_maximized:
        show_main_form(Showing::maximized);
        break;
      case show_minimized_without_activation:
        show_main_form(Showing::minimized);
        break;
      default:
        show_main_form(Showing::normal);
        break;
    }
  }
  run_loop();
  return 0;
}

void ApplicationBase::Terminate() {
  // Set even when no loop runs yet: Qt's end_loop then skips exit(), and only this flag makes Run
  // return.
  terminated_ = true;
  end_loop();
}

void ApplicationBase::HandleException(const std::exception& error) {
  system_.error_boxes.show(Title(), text_from_utf8(error_box_text(error.what())));
}

void ApplicationBase::ShowFatalError(const std::exception& error) {
  system_.error_boxes.show(text_from_utf8(fatal_error_caption), text_from_utf8(error.what()));
}
