// A timer that fires once per interval, each expiry landing just after the
// wall clock passes a whole multiple of the interval, and at once when the
// system clock is set. The procedure is the same on every platform; what
// differs is the alarm under it (each layer's alarm.h).
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "shell/platform/alarm.h"
#include "shell/platform/errors.h"
#include "shell/platform/object.h"
#include "shell/platform/tick.h"
#include "shell/platform/wall_clock.h"

class TForm;

// Destroyed with its owner, as every TObject made with one.
class TTimer : public TObject {
 public:
  // A timer on the clock and alarms of the form's application, reporting
  // errors where the form does.
  explicit TTimer(TForm* owner);
  TTimer(TObject* owner, WallClock& clock, AlarmSource& alarms, ErrorReport report);

  // Binding a handler starts the timer (it is enabled by default).
  // Throws EOutOfResources when the system has no timer to give.
  void setOnTimer(TNotifyEvent handler);
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  int interval() const { return static_cast<int>(interval_.count()); }

  // The wall clock as read at the current expiry: the next one is scheduled
  // from it, and a handler reckons from it, so the two never disagree.
  WallTime reading() const { return reading_; }

 private:
  void update();
  // Sets the alarm for the tick after `after`. Returns the clock's reading
  // when the clock was found set back while the alarm was being set: the
  // schedule then stands on that reading instead.
  std::optional<WallTime> arm(WallTime after);
  void went_off();

  WallClock& clock_;
  AlarmSource& alarms_;
  ErrorReport report_;
  std::unique_ptr<Alarm> alarm_;
  TNotifyEvent on_timer_;
  bool enabled_ = true;
  std::chrono::milliseconds interval_{1000};
  WallTime due_{};      // the instant the alarm is set for
  WallTime reading_{};  // the clock at the latest expiry
};
