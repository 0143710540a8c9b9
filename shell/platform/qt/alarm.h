// The Qt layer's two kinds of alarm, which system_alarms chooses between: a
// timerfd on the real-time clock, and Qt's timers, which count on the
// monotonic clock and learn of a clock set only at their expiry.
#pragma once

#include <memory>

#include "shell/platform/alarm.h"
#include "shell/platform/wall_clock.h"

std::unique_ptr<AlarmSource> timerfd_alarms();
std::unique_ptr<AlarmSource> qt_timer_alarms(WallClock& clock);
