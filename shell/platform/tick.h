// The schedule of a timer's ticks, on a system timer that repeats by
// itself; no platform header, so both window layers share it.
#pragma once

#include <chrono>
#include <optional>

#include "shell/platform/wall_clock.h"

// The instant of the tick after one at `after`: `margin` into the interval
// that follows the one `after` lies in (intervals counted from the epoch),
// so no two ticks ever fall into one interval. Preconditions: interval > 0,
// margin in [0, interval).
WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin);

// How long after the whole second a tick lands: enough to stay clear of
// scheduling jitter, small enough that the seconds on screen never lag.
inline constexpr std::chrono::milliseconds tick_margin{20};

// How late after its tick's instant a repeat of the system's timer may land
// and still serve for it: well within the tick margin, so a tick stays just
// after its whole second.
inline constexpr std::chrono::milliseconds repeat_slack = tick_margin / 2;

// Whether a repeat at `repeat` serves for the tick at `due`: not before it,
// and at most `slack` after.
bool serves(WallTime repeat, WallTime due, std::chrono::milliseconds slack = repeat_slack);

// What the system's timer must be set to at `reading`, an expiry's reading
// of the clock (or the start's), so that the next tick lands on
// next_tick(reading, interval, tick_margin); nothing while the repeat
// running, every `running` from this expiry on, serves for it. Setting a
// timer is a trip to the window system (under Wine, a request to its
// server), so a steady run sets it twice or three times: from the start to
// the first tick, and to the interval once a tick lands close enough after
// its instant to leave the repeats room for jitter (half the slack), the
// wait to the next tick before that; the interval then repeats in phase.
// `running` is empty when no repeat runs, or when its phase on the wall
// clock is unknown (the clock was set).
std::optional<std::chrono::milliseconds> repeat_to_set(WallTime reading,
                                                       std::optional<std::chrono::milliseconds> running,
                                                       std::chrono::milliseconds interval);
