// What the window layer takes from the system: the wall clock, timers set
// on it, and error boxes. The application is given one of each; the real
// ones are the defaults, and tests hand in their own.
#pragma once

#include <QString>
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

class ErrorBoxes {
 public:
  virtual ~ErrorBoxes() = default;
  // Shows `text` with an error icon and an OK button; returns once dismissed.
  virtual void show(const QString& caption, const QString& text) = 0;
};

// The alarm sources System::real() chooses between: a timerfd on the
// real-time clock (Linux; null elsewhere), and Qt's timers, which count on the
// monotonic clock and learn of a clock set only at their expiry.
std::unique_ptr<AlarmSource> timerfd_alarms();
std::unique_ptr<AlarmSource> qt_timer_alarms(WallClock& clock);

struct System {
  WallClock& clock;
  AlarmSource& alarms;
  ErrorBoxes& error_boxes;

  // The machine's own: the system clock, timers that follow it (a timerfd
  // on Linux, Qt's timers elsewhere) and Qt's message boxes.
  static System real();
};
