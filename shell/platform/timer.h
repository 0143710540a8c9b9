// A timer that fires once a second, each expiry landing just after the
// wall clock passes a whole second, and at once when the system clock is
// set. The schedule is the same on every platform (tick.h); what differs is
// the system timer under it (each layer's alarm).
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "shell/platform/alarm.h"
#include "shell/platform/errors.h"
#include "shell/platform/object.h"
#include "shell/platform/wall_clock.h"

class TForm;

// Destroyed with its owner, as every TObject made with one.
class TTimer : public TObject, private Alarm::Listener {
 public:
  // A timer on the clock and alarms of the form's application, reporting
  // errors where the form does.
  explicit TTimer(TForm* owner);
  TTimer(TObject* owner, WallClock& clock, AlarmSource& alarms, ErrorReport report);

  // Binding a handler starts the timer.
  // Throws EOutOfResources when the system has no timer to give.
  void setOnTimer(TNotifyEvent handler);

  // The wall clock as read at the current expiry: the next one is scheduled
  // from it, and a handler reckons from it, so the two never disagree.
  WallTime reading() const { return reading_; }

 private:
  static constexpr std::chrono::milliseconds interval{1000};

  // Sets the system's timer, where it must be, for the tick after `reading`.
  void arm(WallTime reading);
  void went_off(Alarm::Cause cause) override;

  WallClock& clock_;
  AlarmSource& alarms_;
  ErrorReport report_;
  std::unique_ptr<Alarm> alarm_;
  TNotifyEvent on_timer_;
  // How often the system's timer repeats, from the latest expiry on; empty
  // when it does not run or its phase on the wall clock is unknown.
  std::optional<std::chrono::milliseconds> running_;
  WallTime reading_{};  // the clock at the latest expiry
};
