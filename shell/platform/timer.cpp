#include "shell/platform/timer.h"

#include <QDateTime>
#include <QTimerEvent>

namespace {

// How long after the whole second a tick lands: enough to stay clear of
// scheduling jitter, small enough that the seconds on screen never lag.
constexpr int tick_margin_ms = 20;

std::int64_t system_wall_clock_ms() { return QDateTime::currentMSecsSinceEpoch(); }

int start_precise_timer(QObject& receiver, int delay_ms) { return receiver.startTimer(delay_ms, Qt::PreciseTimer); }

}  // namespace

int next_tick_delay(std::int64_t now_ms, int interval_ms, int margin_ms) {
  const std::int64_t into_interval = ((now_ms - margin_ms) % interval_ms + interval_ms) % interval_ms;  // [0, interval)
  return static_cast<int>(interval_ms - into_interval);
}

TTimer::TTimer(QObject* owner) : QObject(owner) {}

void TTimer::setOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  update();
}

void TTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TTimer::update() {
  disarm();
  if (enabled_ && interval_ > 0 && on_timer_) arm();
}

// A free-running interval timer fires at whatever fraction of the second it
// happened to start on, so a clock display would lag by up to a second and,
// with jitter near the edge, skip or repeat a second. Re-arming a single shot
// for just past each whole interval of the wall clock keeps every tick right
// after the second changes, and recovers by itself after a suspend.
void TTimer::arm() {
  const std::int64_t now = (wall_clock_ms ? wall_clock_ms : system_wall_clock_ms)();
  const int delay = next_tick_delay(now, interval_, tick_margin_ms);
  timer_id_ = (start_system_timer ? start_system_timer : start_precise_timer)(*this, delay);
  if (timer_id_ == 0) throw EOutOfResources("Nicht genügend Timer verfügbar");
}

void TTimer::disarm() {
  if (timer_id_ != 0) killTimer(timer_id_);
  timer_id_ = 0;
}

void TTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_id_) return QObject::timerEvent(event);
  // Re-armed before the handler runs, so ticks go on while a handler waits
  // in a nested event loop (an open message box).
  disarm();
  try {
    arm();
  } catch (const EOutOfResources& error) {
    if (report_error) report_error(error);
  }
  try {
    on_timer_(this);
  } catch (const std::exception& error) {
    if (report_error) report_error(error);
  }
}
