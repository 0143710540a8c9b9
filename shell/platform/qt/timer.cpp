#include "shell/platform/qt/timer.h"

#include "shell/platform/qt/application.h"

namespace {

void report(const std::exception& error) {
  if (Application != nullptr) Application->HandleException(error);
}

}  // namespace

TTimer::TTimer(QObject* owner) : TTimer(owner, Application->system().clock, Application->system().alarms) {}

TTimer::TTimer(QObject* owner, WallClock& clock, AlarmSource& alarms)
    : QObject(owner), clock_(clock), alarms_(alarms) {}

void TTimer::setOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  update();
}

void TTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TTimer::update() {
  if (alarm_) alarm_->cancel();
  if (enabled_ && interval_.count() > 0 && on_timer_) arm(clock_.now());
}

// A free-running interval timer fires at whatever fraction of the second it
// happened to start on, so a clock display would lag by up to a second and,
// with jitter near the edge, skip or repeat a second. Setting a one-shot
// alarm for just past each whole interval of the wall clock keeps every tick
// right after the second changes.
//
// An alarm learns only of the clock sets made after it was set: one between
// the reading and the setting (the clock put back an hour) would leave it an
// hour ahead, unnoticed. So the clock is read again once the alarm is set,
// and while that reading asks for an earlier tick, the alarm is set again
// from it. A clock moved forward meanwhile needs nothing: the instant has
// passed, and the alarm goes off at once.
std::optional<WallTime> TTimer::arm(WallTime after) {
  if (!alarm_) alarm_ = alarms_.make([this](Alarm::Cause cause) { went_off(cause); });
  std::optional<WallTime> set_back;
  while (true) {
    due_ = next_tick(after, interval_, tick_margin);
    if (!alarm_ || !alarm_->set(due_)) throw EOutOfResources("Nicht genügend Timer verfügbar");
    const WallTime now = clock_.now();
    if (next_tick(now, interval_, tick_margin) >= due_) return set_back;
    after = now;
    set_back = now;
  }
}

void TTimer::went_off(Alarm::Cause cause) {
  if (!enabled_ || !on_timer_) return;
  reading_ = clock_.now();
  const WallTime after = schedule_after(reading_, due_, cause == Alarm::Cause::clock_set);
  // Re-armed before the handler runs, so ticks go on while a handler waits
  // in a nested event loop (an open message box).
  try {
    if (const std::optional<WallTime> set_back = arm(after)) reading_ = *set_back;
  } catch (const EOutOfResources& error) {
    report(error);
  }
  try {
    on_timer_(this);
  } catch (const std::exception& error) {
    report(error);
  }
}
