#include "shell/platform/qt/centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "shell/platform/centre.h"
#include "shell/platform/qt/x11_frame.h"

namespace {

// How often the window is looked at while the window manager frames it.
constexpr int look_interval_ms = 20;

bool on_x11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

QPoint centred_client_position(const QRect& desktop, const QSize& client, const QMargins& frame, qreal ratio) {
  const auto device = [ratio](int independent) { return qRound(independent * ratio); };
  const int frame_width = device(client.width()) + frame.left() + frame.right();
  const int frame_height = device(client.height()) + frame.top() + frame.bottom();
  const DesktopPlace corner =
      desktop_centre({device(desktop.x()), device(desktop.y()), device(desktop.width()), device(desktop.height())},
                     frame_width, frame_height);
  return {qRound((corner.x + frame.left()) / ratio), qRound((corner.y + frame.top()) / ratio)};
}

// Whether the window is anyone else's is told by where it is: where we put
// it, or there with the frame's corner put there instead of the client area's,
// it is still ours. Placed before it is framed (at its first mapping), the
// window goes where it asks to go, so any other place is someone else's move
// from the first look on. Framed before our first placement (shown minimized
// first), it stands where the manager put it, and the manager may place it
// again as it shows it: until the window is seen where we put it, a place of
// the manager's choosing is not taken for a person's.
CentringWait::Step CentringWait::look(const Look& now) {
  if (!now.frame) {
    if (!looked_) {
      looked_ = true;
      heeded_ = true;
      return place(centre_(QMargins()));  // by the client area, until the frame is known
    }
    return {std::nullopt, ++frameless_looks_ >= looks_without_frame};
  }
  looked_ = true;
  const QPoint target = centre_(*now.frame);
  if (target != target_) {  // the frame has just become known, or changed
    target_ = target;
    settled_ = 0;
  }
  if (now.position == target) {
    heeded_ = true;
    if (std::find(ours_.begin(), ours_.end(), target) == ours_.end()) ours_.push_back(target);
    return {std::nullopt, ++settled_ >= looks_to_settle};
  }
  if (placed_by_us(now)) {
    heeded_ = true;
  } else if (heeded_) {
    return {std::nullopt, true};  // moved by someone else: it stays where they put it
  }
  if (placements_ == placements) return {std::nullopt, true};
  ++placements_;
  return place(target);
}

CentringWait::Step CentringWait::place(QPoint position) {
  ours_.push_back(position);
  return {position};
}

// Any place of ours counts, not only the last: the manager may not have got
// to the last placement yet, and a centre seen stays ours when the frame changes.
bool CentringWait::placed_by_us(const Look& now) const {
  const QPoint corner_shift(qRound(now.frame->left() / ratio_), qRound(now.frame->top() / ratio_));
  return std::any_of(ours_.begin(), ours_.end(),
                     [&](QPoint placed) { return now.position == placed || now.position == placed + corner_shift; });
}

Centring::Centring(QWidget& window)
    : QObject(&window),
      window_(window),
      wait_([this](const QMargins& frame) { return centre(frame); }, window.devicePixelRatioF()) {
  timer_.setInterval(look_interval_ms);
  connect(&timer_, &QTimer::timeout, this, [this] { look(); });
}

// On X11 the frame is known only once the window manager has framed the
// mapped window, and its own placement may land after ours; elsewhere the
// toolkit knows the frame, or there is none, and one placement does.
void Centring::start(bool mapped_before) {
  if (!on_x11()) return look();
  if (maximized_or_full_screen()) return;
  if (mapped_before) {
    look();
  } else {
    // Not mapped yet: there is no frame to ask the X server about, and the
    // client area is where the toolkit put it, so the window is placed by
    // its client area without a round trip that would hold up its mapping.
    step(wait_.look({std::nullopt, window_.geometry().topLeft()}));
  }
  // Whether the manager announces frames at all is asked at the next look.
  check_announcement_ = true;
  timer_.start();
}

bool Centring::maximized_or_full_screen() const {
  return (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void Centring::look() {
  if (maximized_or_full_screen()) return timer_.stop();
  if (check_announcement_) {
    check_announcement_ = false;
    if (!x11_window_manager_announces_frames()) return timer_.stop();
  }
  const qreal ratio = window_.devicePixelRatioF();
  std::optional<QMargins> frame;
  QPoint position = window_.geometry().topLeft();
  if (on_x11()) {
    frame = x11_frame_extents(window_);
    if (const std::optional<QPoint> device = x11_client_position(window_))
      position = QPoint(qRound(device->x() / ratio), qRound(device->y() / ratio));
  } else {
    // Qt's own idea of the frame, in device pixels.
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    frame =
        QMargins(qRound((inner.left() - outer.left()) * ratio), qRound((inner.top() - outer.top()) * ratio),
                 qRound((outer.right() - inner.right()) * ratio), qRound((outer.bottom() - inner.bottom()) * ratio));
  }
  step(wait_.look({frame, position}));
}

void Centring::step(const CentringWait::Step& step) {
  if (step.place_at) place(*step.place_at);
  if (step.done) timer_.stop();
}

QPoint Centring::centre(const QMargins& frame) const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return window_.geometry().topLeft();
  return centred_client_position(screen->virtualGeometry(), window_.size(), frame, window_.devicePixelRatioF());
}

void Centring::place(QPoint position) { window_.setGeometry(QRect(position, window_.size())); }
