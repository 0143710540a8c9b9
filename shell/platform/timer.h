// A timer that fires once per interval, each expiry landing just after the
// wall clock passes a whole multiple of the interval.
#pragma once

#include <QObject>
#include <cstdint>
#include <exception>
#include <functional>

#include "shell/platform/errors.h"

// Milliseconds from the wall-clock instant `now_ms` (ms since the epoch) to
// `margin_ms` after the next whole multiple of `interval_ms`.
// Preconditions: interval_ms > 0, margin_ms in [0, interval_ms).
// Result in [1, interval_ms].
int next_tick_delay(std::int64_t now_ms, int interval_ms, int margin_ms);

class TTimer : public QObject {
 public:
  explicit TTimer(QObject* owner);

  // Binding a handler starts the timer (it is enabled by default).
  // Throws EOutOfResources when the system has no timer to give.
  void setOnTimer(TNotifyEvent handler);
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  int interval() const { return interval_; }

  // Seams for tests: the wall clock in ms since the epoch, and the call that
  // obtains a system timer (returns 0 when none is available).
  static inline std::function<std::int64_t()> wall_clock_ms;
  static inline std::function<int(QObject& receiver, int delay_ms)> start_system_timer;
  // Receives what a handler raised; the timer itself goes on. Set by the application.
  static inline std::function<void(const std::exception& error)> report_error;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void update();
  void arm();
  void disarm();

  TNotifyEvent on_timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  int timer_id_ = 0;
};
