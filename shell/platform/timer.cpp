#include "shell/platform/timer.h"

#include "shell/platform/form.h"

TTimer::TTimer(TForm* owner) : TTimer(owner, owner->system().clock, owner->system().alarms, owner->error_report()) {}

TTimer::TTimer(TObject* owner, WallClock& clock, AlarmSource& alarms, ErrorReport report)
    : TObject(owner), clock_(clock), alarms_(alarms), report_(std::move(report)) {}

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
  // Why the alarm went off does not matter: see went_off.
  if (!alarm_) alarm_ = alarms_.make([this](Alarm::Cause) { went_off(); });
  std::optional<WallTime> set_back;
  while (true) {
    due_ = next_tick(after, interval_, tick_margin);
    if (!alarm_ || !alarm_->set(due_)) throw EOutOfResources(no_timer_message);
    const WallTime now = clock_.now();
    if (next_tick(now, interval_, tick_margin) >= due_) return set_back;
    after = now;
    set_back = now;
  }
}

// The schedule goes on from the reading, whatever woke the alarm. After the
// clock was set, whether the alarm learnt of it or not, the old schedule
// means nothing. An alarm a hair early (less than tick_margin) still lies in
// its due instant's interval, so the tick after the reading is the same as
// the one after the due instant.
void TTimer::went_off() {
  if (!enabled_ || !on_timer_) return;
  reading_ = clock_.now();
  // Re-armed before the handler runs, so ticks go on while a handler waits
  // in a nested event loop (an open error box).
  catch_and_report(
      [this] {
        if (const std::optional<WallTime> set_back = arm(reading_)) reading_ = *set_back;
      },
      report_);
  catch_and_report([this] { on_timer_(this); }, report_);
}
