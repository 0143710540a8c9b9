// The Win32 layer's alarms: SetTimer on a hidden window of each alarm's own.
#pragma once

#include <memory>

#include "shell/platform/alarm.h"
#include "shell/platform/wall_clock.h"

// Alarms that count the time left on `clock` by the system's timer, and go
// off at once when the clock is set or the machine resumes. The window is
// top-level, not message-only, so that it receives those broadcasts; its
// class is TPUtilWindow.
std::unique_ptr<AlarmSource> set_timer_alarms(WallClock& clock);
