// Alarms at an instant of the wall clock: the seam between the timer and
// the system's timers. No platform header, so both window layers share it;
// each supplies its own AlarmSource, and tests hand in one they hold.
#pragma once

#include <functional>
#include <memory>

#include "shell/platform/wall_clock.h"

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

// The alarms `make_alarm` makes: each platform's kinds of alarm are one
// function of the handler.
class AlarmsMadeBy final : public AlarmSource {
 public:
  using MakeAlarm = std::function<std::unique_ptr<Alarm>(Alarm::Handler handler)>;
  explicit AlarmsMadeBy(MakeAlarm make_alarm) : make_alarm_(std::move(make_alarm)) {}
  std::unique_ptr<Alarm> make(Alarm::Handler handler) override { return make_alarm_(std::move(handler)); }

 private:
  MakeAlarm make_alarm_;
};
