// The schedule of a timer's ticks; no platform header, so both window
// layers share it.
#pragma once

#include <chrono>

#include "shell/platform/wall_clock.h"

// The instant of the tick after one at `after`: `margin` into the interval
// that follows the one `after` lies in (intervals counted from the epoch),
// so no two ticks ever fall into one interval. Preconditions: interval > 0,
// margin in [0, interval).
WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin);

// How long after the whole second a tick lands: enough to stay clear of
// scheduling jitter, small enough that the seconds on screen never lag.
inline constexpr std::chrono::milliseconds tick_margin{20};
