#include "shell/platform/qt/form.h"

#include <QShowEvent>
#include <QWindowStateChangeEvent>

#include "shell/platform/qt/application.h"
#include "shell/platform/qt/centring.h"
#include "shell/platform/qt/controls.h"

TForm::TForm(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void TForm::resource_loaded() {
  caption_ = windowTitle();
  setFixedSize(size());
  // dynamic_cast, not findChildren<TLabel*>: the controls carry no meta-object
  // of their own, so Qt's cast would take every QLabel for a TLabel.
  for (QLabel* control : findChildren<QLabel*>()) {
    if (auto* label = dynamic_cast<TLabel*>(control)) label->take_resource_text();
    if (auto* text = dynamic_cast<TStaticText*>(control)) text->autosize();
  }
}

void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& error) {
    if (Application != nullptr) Application->HandleException(error);
  }
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centring_pending_ && !isMinimized()) centre_once(false);
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (Application != nullptr && Application->MainForm() == this)
    Application->main_form_state_changed(change->oldState(), windowState());
  if (centring_pending_ && isVisible() && !isMinimized()) centre_once(true);
}

// The window is centred once, at its first showing (for a window started
// minimized, at its first restore, when it has been mapped already); later
// showings keep it where it was.
void TForm::centre_once(bool mapped_before) {
  centring_pending_ = false;
  (new Centring(*this))->start(mapped_before);
}
