#include "shell/platform/form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "shell/platform/application.h"
#include "shell/platform/controls.h"

namespace {

// How long to wait for the window manager to frame a newly mapped window
// before centring by the client area alone: 25 attempts 20 ms apart.
constexpr int framing_attempts = 25;
constexpr int framing_poll_ms = 20;

}  // namespace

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
    if (auto* label = dynamic_cast<TLabel*>(control)) label->autosize();
    if (auto* text = dynamic_cast<TStaticText*>(control)) text->autosize();
  }
}

void TForm::apply_stored(const char* component, const char* property, const std::function<void()>& apply) {
  try {
    apply();
  } catch (const std::exception& error) {
    throw EReadError(std::string("Fehler beim Lesen von ") + component + "." + property + ": " + error.what());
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
  if (centring_pending_ && !isMinimized()) centre_when_framed(framing_attempts);
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (Application != nullptr && Application->MainForm() == this)
    Application->main_form_state_changed(change->oldState(), windowState());
  if (centring_pending_ && isVisible() && !isMinimized()) centre_when_framed(framing_attempts);
}

// The window is centred once, at its first showing, frame included. On X11
// the frame is known only after the window manager has reparented the mapped
// window: the window is placed by its client area before it is mapped, then
// again once the frame is known (or the wait is given up).
void TForm::centre_when_framed(int attempts_left) {
  centring_pending_ = false;
  place_centred();
  const bool framed = frameGeometry().size() != geometry().size();
  if (!framed && attempts_left > 0 && QGuiApplication::platformName() == QLatin1String("xcb"))
    QTimer::singleShot(framing_poll_ms, this, [this, attempts_left] { centre_when_framed(attempts_left - 1); });
}

void TForm::place_centred() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect desktop = screen->virtualGeometry();
  const QSize frame = frameGeometry().size();
  move(desktop.x() + std::max(0, (desktop.width() - frame.width()) / 2),
       desktop.y() + std::max(0, (desktop.height() - frame.height()) / 2));
}
