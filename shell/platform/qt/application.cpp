#include "shell/platform/application.h"

#include <QApplication>

#include "shell/platform/default_title.h"
#include "shell/platform/qt/accessibility.h"
#include "shell/platform/qt/x11_frame.h"

TApplication::TApplication(System system)
    : ApplicationBase(system), title_(default_title(QCoreApplication::applicationFilePath().toStdString(), "/")) {
  Application = this;
  install_accessibility();
}

TApplication::~TApplication() {
  close_forms();
  Application = nullptr;
}

void ApplicationBase::form_added() { platform().apply_title(); }

void ApplicationBase::show_main_form(Showing showing) {
  if (showing == Showing::maximized) return main_form_->showMaximized();
  if (showing == Showing::minimized) return Minimize();
  main_form_->show();
}

void ApplicationBase::run_loop() {
  platform().running_ = true;
  QApplication::exec();
  platform().running_ = false;
}

void ApplicationBase::end_loop() {
  // A closed error box ends its own loop.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != main_form_ && window->isVisible()) window->close();
  if (main_form_ != nullptr) main_form_->close();
  // Qt's exit() ends every running loop and leaves a flag that ends every
  // later one at once until the main loop has run: before the main loop
  // runs, Run sees the request and does not start it instead.
  if (platform().running_) QCoreApplication::exit(0);
}

void ApplicationBase::Minimize() {
  TApplication& self = platform();
  if (main_form_ == nullptr || self.iconic_) return;
  main_form_->showMinimized();
  if (!self.iconic_) self.minimized_transition();  // the window system did not report it at once
}

void ApplicationBase::Restore() {
  TApplication& self = platform();
  if (main_form_ == nullptr || !self.iconic_) return;
  main_form_->setWindowState(main_form_->windowState() & ~Qt::WindowMinimized);
  main_form_->show();
  main_form_->activateWindow();
  if (self.iconic_) self.restored_transition();
}

void TApplication::main_form_state_changed(Qt::WindowStates old_state, Qt::WindowStates new_state) {
  const bool was_minimized = old_state.testFlag(Qt::WindowMinimized) || iconic_;
  const bool is_minimized = new_state.testFlag(Qt::WindowMinimized);
  if (is_minimized && !iconic_) minimized_transition();
  if (!is_minimized && was_minimized && iconic_) restored_transition();
}

void TApplication::minimized_transition() {
  iconic_ = true;
  apply_title();
  if (OnMinimize) OnMinimize(this);
}

void TApplication::restored_transition() {
  iconic_ = false;
  apply_title();  // the title bar shows the caption again as the window reappears
  if (OnRestore) OnRestore(this);
}

Text ApplicationBase::Title() const { return static_cast<const TApplication&>(*this).title_; }

void ApplicationBase::setTitle(const Text& title) {
  platform().title_ = title;
  platform().apply_title();
}

// Task bars read the texts off the X server: a change is sent at once.
// Qt's X11 layer sends a new title right away but leaves a new icon text
// queued until something else sends the queue (after a restore, where only
// the icon text changes, the tick after). A flush sends it without running
// the event loop or waiting for a round trip, as QGuiApplication::sync() would.
void TApplication::apply_title() {
  TForm* main_form = MainForm();
  if (main_form == nullptr) return;
  const QString& shown = iconic_ ? title_ : main_form->caption();
  bool changed = false;
  if (main_form->windowIconText() != title_) {
    main_form->setWindowIconText(title_);
    changed = true;
  }
  if (main_form->windowTitle() != shown) {
    main_form->setWindowTitle(shown);
    changed = true;
  }
  if (changed) x11_send_requests();
}
