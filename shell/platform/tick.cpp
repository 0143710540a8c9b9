#include "shell/platform/tick.h"

WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin) {
  const auto interval_start = after - (after.time_since_epoch() % interval + interval) % interval;
  return interval_start + interval + margin;
}

bool serves(WallTime repeat, WallTime due) { return repeat >= due && repeat - due <= repeat_slack; }

// A repeat of the interval from here serves when the reading lies within the
// slack after its own tick: the repeats then fall on the ticks that follow.
// Otherwise the wait is the time left until the tick; the next tick then sets
// the interval.
std::optional<std::chrono::milliseconds> repeat_to_set(WallTime reading,
                                                       std::optional<std::chrono::milliseconds> running,
                                                       std::chrono::milliseconds interval) {
  const WallTime due = next_tick(reading, interval, tick_margin);
  if (running && serves(reading + *running, due)) return std::nullopt;
  if (serves(reading + interval, due)) return interval;
  return std::chrono::ceil<std::chrono::milliseconds>(due - reading);
}
