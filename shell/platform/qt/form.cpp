#include "shell/platform/form.h"

#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <utility>

#include "shell/platform/application.h"
#include "shell/platform/controls.h"
#include "shell/platform/qt/centring.h"

TForm::TForm(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void FormBase::resource_loaded() {
  TForm& form = static_cast<TForm&>(*this);
  caption_ = form.windowTitle();
  form.setFixedSize(form.size());
  form.label_sizes_held_ = !form.isVisible();
  for (TLabel* label : form.labels()) {
    if (form.label_sizes_held_) label->hold_size();
    label->take_resource_text();
  }
}

// dynamic_cast, not findChildren<TLabel*>: the controls carry no meta-object
// of their own, so Qt's cast would take every QLabel for a TLabel.
std::vector<TLabel*> TForm::labels() {
  std::vector<TLabel*> found;
  for (QLabel* control : findChildren<QLabel*>())
    if (auto* label = dynamic_cast<TLabel*>(control)) found.push_back(label);
  return found;
}

// The labels take the sizes of their texts when the window is first exposed,
// just before its first paint: measuring loads the fonts, the dearest part
// of a start, and the window manager maps the window without waiting for it.
// The texts themselves are in place before the window shows.
void TForm::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (visible && label_sizes_held_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && std::exchange(label_sizes_held_, false)) {
    watched->removeEventFilter(this);
    for (TLabel* label : labels()) label->release_size();
  }
  return QWidget::eventFilter(watched, event);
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
