#include "shell/platform/qt/form.h"

#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <utility>

#include "shell/platform/qt/centring.h"
#include "shell/platform/qt/controls.h"

PlatformForm::PlatformForm(FormEvents& events) : events_(events) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void PlatformForm::complete() {
  caption_ = windowTitle();
  setFixedSize(size());
  label_sizes_held_ = !isVisible();
  for (PlatformLabel* label : labels()) {
    if (label_sizes_held_) label->hold_size();
    label->take_resource_text();
  }
}

// dynamic_cast, not findChildren<PlatformLabel*>: the controls carry no
// meta-object of their own, so Qt's cast would take every QLabel for one.
std::vector<PlatformLabel*> PlatformForm::labels() {
  std::vector<PlatformLabel*> found;
  for (QLabel* control : findChildren<QLabel*>())
    if (auto* label = dynamic_cast<PlatformLabel*>(control)) found.push_back(label);
  return found;
}

// The labels take the sizes of their texts when the window is first exposed,
// just before its first paint: measuring loads the fonts, the dearest part
// of a start, and the window manager maps the window without waiting for it.
// The texts themselves are in place before the window shows.
void PlatformForm::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (visible && label_sizes_held_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool PlatformForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && std::exchange(label_sizes_held_, false)) {
    watched->removeEventFilter(this);
    for (PlatformLabel* label : labels()) label->release_size();
  }
  return QWidget::eventFilter(watched, event);
}

void PlatformForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  events_.showing(isMinimized(), false);
}

void PlatformForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  events_.window_minimized(isMinimized());
  if (isVisible()) events_.showing(isMinimized(), true);
}

void PlatformForm::centre(bool mapped_before) { (new Centring(*this))->start(mapped_before); }
