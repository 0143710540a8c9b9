#include "shell/platform/form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "shell/platform/application.h"
#include "shell/platform/controls.h"
#include "shell/platform/x11_frame.h"

namespace {

// How long to wait for the window manager to frame and place a newly mapped
// window: at most 50 polls 20 ms apart, done once it has sat framed at the
// centre for 5 polls in a row.
constexpr int framing_attempts = 50;
constexpr int framing_poll_ms = 20;
constexpr int settled_polls_needed = 5;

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
  if (centring_pending_ && !isMinimized()) centre_when_framed(framing_attempts, 0);
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (Application != nullptr && Application->MainForm() == this)
    Application->main_form_state_changed(change->oldState(), windowState());
  if (centring_pending_ && isVisible() && !isMinimized()) centre_when_framed(framing_attempts, 0);
}

// The window is centred once, at its first showing, frame included. On X11
// the frame is known only after the window manager has framed the mapped
// window, and the manager's own placement may land after ours: the window is
// placed by its client area before it is mapped, then checked and placed
// again until it has sat framed at the centre for a few polls (or the wait is
// given up).
void TForm::centre_when_framed(int attempts_left, int settled_polls) {
  centring_pending_ = false;
  const bool on_x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const qreal ratio = devicePixelRatioF();
  // The frame in device pixels: as the X11 window manager announces it, or as
  // Qt knows it elsewhere.
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const std::optional<QMargins> frame =
      on_x11 ? x11_frame_extents(*this)
             : std::optional(QMargins(
                   qRound((inner.left() - outer.left()) * ratio), qRound((inner.top() - outer.top()) * ratio),
                   qRound((outer.right() - inner.right()) * ratio), qRound((outer.bottom() - inner.bottom()) * ratio)));
  const QPoint target = centred_client_position(frame.value_or(QMargins()), ratio);
  const bool placed = geometry().topLeft() == target;
  if (!placed) setGeometry(QRect(target, size()));
  settled_polls = frame && placed ? settled_polls + 1 : 0;
  if (on_x11 && settled_polls < settled_polls_needed && attempts_left > 0)
    QTimer::singleShot(framing_poll_ms, this,
                       [this, attempts_left, settled_polls] { centre_when_framed(attempts_left - 1, settled_polls); });
}

// Where the client area goes (in Qt's device-independent pixels) so that the
// window, `frame` (device pixels) included, sits at the centre of the desktop
// (all screens together), never above or left of it. Reckoned in device
// pixels, so at 96 dpi the halves are exact.
QPoint TForm::centred_client_position(const QMargins& frame, qreal ratio) const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return geometry().topLeft();
  const QRect desktop = screen->virtualGeometry();
  const auto device = [ratio](int logical) { return qRound(logical * ratio); };
  const int frame_width = device(width()) + frame.left() + frame.right();
  const int frame_height = device(height()) + frame.top() + frame.bottom();
  const int x = device(desktop.x()) + std::max(0, (device(desktop.width()) - frame_width) / 2) + frame.left();
  const int y = device(desktop.y()) + std::max(0, (device(desktop.height()) - frame_height) / 2) + frame.top();
  return {qRound(x / ratio), qRound(y / ratio)};
}
