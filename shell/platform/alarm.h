// The seam between the timer and the system's timers: a repeating timer, as
// every system gives one (SetTimer, a Qt timer, a timerfd with an interval).
// No platform header, so both window layers share it; each supplies its own
// AlarmSource, and tests hand in one they hold. What the repeats are set to
// is the timer's to decide (timer.cpp), never the alarm's.
#pragma once

#include <chrono>
#include <memory>

// A system timer that goes off every `every`, until set again or cancelled.
class Alarm {
 public:
  // Why an alarm went off: a repeat came, or the system clock was set
  // (stepped forward or back, by hand, by NTP or on resume) while it ran.
  enum class Cause { reached, clock_set };

  // Told of each going off, from the event loop.
  class Listener {
   public:
    virtual void went_off(Cause cause) = 0;

   protected:
    ~Listener() = default;
  };

  virtual ~Alarm() = default;
  // Goes off `every` from now and every `every` after, replacing any earlier
  // setting; and at once whenever the system clock is set or the machine
  // resumes while it runs. Returns false when the system has no timer to
  // give.
  virtual bool set(std::chrono::milliseconds every) = 0;
  virtual void cancel() = 0;
};

class AlarmSource {
 public:
  virtual ~AlarmSource() = default;
  // An alarm that tells `listener` when it goes off; null when the system has
  // no timer to give.
  virtual std::unique_ptr<Alarm> make(Alarm::Listener& listener) = 0;
};
