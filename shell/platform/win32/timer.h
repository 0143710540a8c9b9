// A timer that fires once per interval, each expiry landing just after the
// wall clock passes a whole multiple of the interval, and at once when the
// system clock is set or the machine resumes.
#pragma once

#include <chrono>

#include "shell/platform/tick.h"
#include "shell/platform/win32/errors.h"
#include "shell/platform/win32/window.h"

// Runs on a hidden top-level window of its own: top-level, not message-only,
// so that it receives the broadcasts of a set clock and of a resume.
class TTimer : public TObject, public Win32Window {
 public:
  explicit TTimer(TObject* owner);
  ~TTimer() override;

  // Binding a handler starts the timer (it is enabled by default).
  // Throws EOutOfResources when the system has no timer to give.
  void setOnTimer(TNotifyEvent handler);
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  int interval() const { return static_cast<int>(interval_.count()); }

  // The wall clock as read at the current expiry: the next one is scheduled
  // from it, and a handler reckons from it, so the two never disagree.
  WallTime reading() const { return reading_; }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  enum class Cause { reached, clock_set };
  void update();
  void arm(WallTime after);
  void went_off(Cause cause);

  WallClock& clock_;
  TNotifyEvent on_timer_;
  bool enabled_ = true;
  bool armed_ = false;
  std::chrono::milliseconds interval_{1000};
  WallTime due_{};      // the instant the system timer is set for
  WallTime reading_{};  // the clock at the latest expiry
};
