#include "shell/platform/tick.h"

WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin) {
  // The second % keeps the remainder non-negative before the epoch: -300 ms gives 700, so start
  // -1000.
  const auto interval_start = after - (after.time_since_epoch() % interval + interval) % interval;
  return interval_start + interval + margin;
}

bool serves(WallTime repeat, WallTime due, std::chrono::milliseconds slack) {
  return repeat >= due && repeat - due <= slack;
}

// A repeat of the interval set from here lands as late after each tick as
// this reading lies after its own; a running one is left while that stays
// within the slack.
std::optional<std::chrono::milliseconds> repeat_to_set(WallTime reading,
                                                       std::optional<std::chrono::milliseconds> running,
                                                       std::chrono::milliseconds interval) {
  const WallTime due = next_tick(reading, interval, tick_margin);
  if (running && serves(reading + *running, due)) return std::nullopt;
  if (serves(reading + interval, due, repeat_slack / 2)) return interval;
  return std::chrono::ceil<std::chrono::milliseconds>(due - reading);
}
