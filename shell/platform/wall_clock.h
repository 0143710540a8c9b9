// The wall clock; no platform header, so both window layers share it.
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
