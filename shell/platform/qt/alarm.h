// The Qt layer's two kinds of alarm, which system_alarms chooses between: a
// timerfd, which hears of every set of the real-time clock, and Qt's timers,
// which count on the monotonic clock and hear of none.
#pragma once

#include <memory>

#include "shell/platform/alarm.h"

std::unique_ptr<AlarmSource> timerfd_alarms();
std::unique_ptr<AlarmSource> qt_timer_alarms();
