// The alarms Qt's window layer sets on the wall clock (see System in
// shell/platform/system.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "shell/platform/tick.h"

// A one-shot alarm at an instant of the wall clock.
class Alarm {
 public:
  // Why an alarm went off: its instant came, or the system clock was set
  // (stepped forward or back, by hand, by NTP or on resume) while it waited.
  enum class Cause { reached, clock_set };
  using Handler = std::function<void(Cause)>;

  virtual ~Alarm() = default;
  // Goes off once the wall clock reads `when` or later, replacing any
  // earlier setting. Returns false when the system has no timer to give.
  virtual bool set(WallTime when) = 0;
  virtual void cancel() = 0;
};

class AlarmSource {
 public:
  virtual ~AlarmSource() = default;
  // An alarm that calls `handler` from the event loop when it goes off; null
  // when the system has no timer to give.
  virtual std::unique_ptr<Alarm> make(Alarm::Handler handler) = 0;
};

// The alarm sources System::real() chooses between: a timerfd on the
// real-time clock (Linux; null elsewhere), and Qt's timers, which count on the
// monotonic clock and learn of a clock set only at their expiry.
std::unique_ptr<AlarmSource> timerfd_alarms();
std::unique_ptr<AlarmSource> qt_timer_alarms(WallClock& clock);

// The System these alarms are part of.
#include "shell/platform/system.h"  // IWYU pragma: export
