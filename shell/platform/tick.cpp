#include "shell/platform/tick.h"

WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin) {
  // The second % keeps the remainder non-negative before the epoch: -300 ms gives 700, so start
  // -1000.
  const auto interval_start = after - (after.time_since_epoch() % interval + interval) % interval;
  return interval_start + interval + margin;
}
