// The wall clock and the schedule of a timer's ticks; no platform header, so
// both window layers share it.
#pragma once

#include <chrono>

// An instant of the wall clock, to the millisecond. Unlike the system
// clock's own time_point (nanoseconds) it reaches beyond the year 2262.
using WallTime = std::chrono::sys_time<std::chrono::milliseconds>;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual WallTime now() = 0;
};

// The instant of the tick after one at `after`: `margin` into the interval
// that follows the one `after` lies in (intervals counted from the epoch),
// so no two ticks ever fall into one interval. Preconditions: interval > 0,
// margin in [0, interval).
WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin);

// How long after the whole second a tick lands: enough to stay clear of
// scheduling jitter, small enough that the seconds on screen never lag.
inline constexpr std::chrono::milliseconds tick_margin{20};

// Where the schedule goes on from after a timer went off at `reading`, set
// for `due`. A timer that went off at its instant a hair early (up to
// `tick_margin`) still counts as due, so the next tick is the next
// interval's. Otherwise the schedule goes on from the reading: after the
// clock was set (`clock_set`), whether the timer learnt of it or not, the
// old schedule means nothing.
WallTime schedule_after(WallTime reading, WallTime due, bool clock_set);
