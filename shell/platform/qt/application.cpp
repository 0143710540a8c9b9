#include "shell/platform/qt/application.h"

#include <QApplication>

#include "shell/platform/qt/accessibility.h"
#include "shell/platform/qt/x11_frame.h"

PlatformApplication::PlatformApplication(ApplicationEvents&, ErrorReport) { install_accessibility(); }

std::string PlatformApplication::program_file() { return QCoreApplication::applicationFilePath().toStdString(); }

void PlatformApplication::form_added(PlatformForm& form, bool main) {
  if (!main) return;
  main_form_ = &form;
  name_application_after(form);
}

void PlatformApplication::show_main_form(PlatformForm& form, Showing showing) {
  if (showing == Showing::maximized) return form.showMaximized();
  if (showing == Showing::minimized) return;  // Run minimizes the program
  form.show();
}

void PlatformApplication::run_loop() {
  running_ = true;
  QApplication::exec();
  running_ = false;
}

void PlatformApplication::end_loop() {
  // A closed error box ends its own loop.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != main_form_ && window->isVisible()) window->close();
  if (main_form_ != nullptr) main_form_->close();
  // Qt's exit() ends every running loop and leaves a flag that ends every
  // later one at once until the main loop has run: before the main loop
  // runs, Run sees the request and does not start it instead.
  if (running_) QCoreApplication::exit(0);
}

// The window system may report the state change later (X11) or at once
// (offscreen); either way the request is made, and the program counts as
// minimized from here on.
bool PlatformApplication::minimize(PlatformForm* main_form) {
  if (main_form == nullptr) return false;
  main_form->showMinimized();
  return true;
}

bool PlatformApplication::restore(PlatformForm* main_form) {
  if (main_form == nullptr) return false;
  main_form->setWindowState(main_form->windowState() & ~Qt::WindowMinimized);
  main_form->show();
  main_form->activateWindow();
  return true;
}

// Task bars read the texts off the X server: a change is sent at once.
// Qt's X11 layer sends a new title right away but leaves a new icon text
// queued until something else sends the queue (after a restore, where only
// the icon text changes, the tick after). A flush sends it without running
// the event loop or waiting for a round trip, as QGuiApplication::sync() would.
void PlatformApplication::show_title(const Text& title, bool minimized) {
  if (main_form_ == nullptr) return;
  const QString& shown = minimized ? title : main_form_->designed_caption();
  bool changed = false;
  if (main_form_->windowIconText() != title) {
    main_form_->setWindowIconText(title);
    changed = true;
  }
  if (main_form_->windowTitle() != shown) {
    main_form_->setWindowTitle(shown);
    changed = true;
  }
  if (changed) x11_send_requests();
}
