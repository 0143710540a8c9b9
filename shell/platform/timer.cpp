#include "shell/platform/timer.h"

#include "shell/platform/form.h"
#include "shell/platform/tick.h"

TTimer::TTimer(TForm* owner) : TTimer(owner, owner->system().clock, owner->system().alarms, owner->error_report()) {}

TTimer::TTimer(TObject* owner, WallClock& clock, AlarmSource& alarms, ErrorReport report)
    : TObject(owner), clock_(clock), alarms_(alarms), report_(std::move(report)) {}

void TTimer::setOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  running_.reset();
  if (alarm_) alarm_->cancel();
  if (on_timer_) arm(clock_.now());
}

// A free-running interval timer fires at whatever fraction of the second it
// happened to start on, so a clock display would lag by up to a second and,
// with jitter near the edge, skip or repeat a second. So the system's timer
// is set to land each tick just past a whole second (repeat_to_set), and
// left to repeat while it does.
void TTimer::arm(WallTime reading) {
  const std::optional<std::chrono::milliseconds> every = repeat_to_set(reading, running_, interval);
  if (!every) return;
  running_.reset();
  if (!alarm_) alarm_ = alarms_.make(*this);
  if (!alarm_ || !alarm_->set(*every)) throw EOutOfResources(no_timer_message);
  running_ = every;
}

// The schedule goes on from the reading, whatever woke the alarm. After the
// clock was set, the running repeats stand on the old clock: their phase on
// the new one is unknown, so the timer is set anew. The alarm hears of every
// set while it runs, so a set after this reading wakes it again.
void TTimer::went_off(Alarm::Cause cause) {
  if (!on_timer_) return;
  reading_ = clock_.now();
  if (cause == Alarm::Cause::clock_set) running_.reset();
  // Re-armed before the handler runs, so ticks go on while a handler waits
  // in a nested event loop (an open error box).
  catch_and_report([this] { arm(reading_); }, report_);
  catch_and_report([this] { on_timer_(this); }, report_);
}
