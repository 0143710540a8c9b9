#include "shell/platform/qt/application.h"

#include <QApplication>
#include <QFileInfo>

#include "shell/platform/qt/x11_frame.h"

TApplication* Application = nullptr;

namespace {

// The title before anything sets one: the program file's name up to its
// first full stop, all but its first character in lower case.
QString default_title() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace

TApplication::TApplication(System system) : system_(system), title_(default_title()) { Application = this; }

TApplication::~TApplication() {
  // Forms go first, so their timers stop before anything they use is gone.
  forms_.clear();
  Application = nullptr;
}

void TApplication::add_form(std::unique_ptr<TForm> form) {
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
  apply_title();
}

int TApplication::Run(int show_mode) {
  if (terminated_) return 0;  // asked to end before the loop ran
  if (main_form_ != nullptr) {
    switch (show_mode) {
      case show_maximized:
        main_form_->showMaximized();
        break;
      case show_minimized_without_activation:
        Minimize();
        break;
      default:
        main_form_->show();
    }
  }
  running_ = true;
  QApplication::exec();
  running_ = false;
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  // A closed error box ends its own loop.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != main_form_ && window->isVisible()) window->close();
  if (main_form_ != nullptr) main_form_->close();
  // Qt's exit() ends every running loop and leaves a flag that ends every
  // later one at once until the main loop has run: before the main loop
  // runs, Run sees terminated_ and does not start it instead.
  if (running_) QCoreApplication::exit(0);
}

void TApplication::Minimize() {
  if (main_form_ == nullptr || iconic_) return;
  main_form_->showMinimized();
  if (!iconic_) minimized_transition();  // the window system did not report it at once
}

void TApplication::Restore() {
  if (main_form_ == nullptr || !iconic_) return;
  main_form_->setWindowState(main_form_->windowState() & ~Qt::WindowMinimized);
  main_form_->show();
  main_form_->activateWindow();
  if (iconic_) restored_transition();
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

void TApplication::setTitle(const QString& title) {
  title_ = title;
  apply_title();
}

// Task bars read the texts off the X server: a change is sent at once.
// Qt's X11 layer sends a new title right away but leaves a new icon text
// queued until something else sends the queue (after a restore, where only
// the icon text changes, the tick after). A flush sends it without running
// the event loop or waiting for a round trip, as QGuiApplication::sync() would.
void TApplication::apply_title() {
  if (main_form_ == nullptr) return;
  const QString& shown = iconic_ ? title_ : main_form_->caption();
  bool changed = false;
  if (main_form_->windowIconText() != title_) {
    main_form_->setWindowIconText(title_);
    changed = true;
  }
  if (main_form_->windowTitle() != shown) {
    main_form_->setWindowTitle(shown);
    changed = true;
  }
  if (changed) x11_send_requests();
}

void TApplication::HandleException(const std::exception& error) {
  QString text = QString::fromUtf8(error.what());
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  system_.error_boxes.show(title_, text);
}

void TApplication::ShowFatalError(const std::exception& error) {
  system_.error_boxes.show(QStringLiteral("Anwendungsfehler"), QString::fromUtf8(error.what()));
}
