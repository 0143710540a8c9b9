#include "shell/platform/form.h"

#include "shell/platform/application.h"

void TForm::attach(TApplication& application, PlatformApplication& platform) {
  application_ = &application;
  report_ = application.error_report();
  PlatformForm::attach(platform);
}

const System& TForm::system() const { return application_->system(); }

void TForm::DoCreate() {
  if (!OnCreate) return;
  catch_and_report([this] { OnCreate(this); }, report_);
}

void TForm::resource_loaded() {
  complete();
  caption_ = designed_caption();
}

bool TForm::is_main_form() const { return application_ != nullptr && application_->MainForm() == this; }

// Centred once, at its first showing that is not minimized (for a window
// started minimized, at its first restore); later showings keep it where it
// was.
void TForm::showing(bool minimized, bool mapped_before) {
  if (!centring_pending_ || minimized) return;
  centring_pending_ = false;
  centre(mapped_before);
}

void TForm::window_minimized(bool minimized) {
  if (application_ != nullptr) application_->main_form_minimized(*this, minimized);
}

// The main form's minimize box minimizes the program.
bool TForm::minimize_asked() {
  if (!is_main_form()) return false;
  application_->Minimize();
  return true;
}

bool TForm::close_asked() {
  if (!is_main_form()) return false;
  application_->Terminate();
  return true;
}

void TForm::end_asked() {
  if (application_ != nullptr) application_->Terminate();
}
