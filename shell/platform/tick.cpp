#include "shell/platform/tick.h"

WallTime next_tick(WallTime after, std::chrono::milliseconds interval, std::chrono::milliseconds margin) {
  const auto interval_start = after - (after.time_since_epoch() % interval + interval) % interval;
  return interval_start + interval + margin;
}

WallTime schedule_after(WallTime reading, WallTime due, bool clock_set) {
  const bool a_hair_early = !clock_set && reading < due && due - reading <= tick_margin;
  return a_hair_early ? due : reading;
}
