// The age of the child born at 2006-08-02 14:02:00 local time, reckoned from
// clock readings. Knows nothing of windows: the shell hands in each reading.
#pragma once

#include <cstdint>

namespace kelvaron {

// The birth instant: day serial 38931 plus 14:02:00.000, about 38931.5847222.
double birth_instant();

// Everything kept between ticks. Zero-initialised means "process just
// started": no recalculation yet, every figure 0.
struct AgeState {
  double birthtime = 0;         // set once at start-up, before the first tick
  double nowtime = 0;           // the reading of the current tick
  double workdiff = 0;          // after a tick: the seconds value of the time split, fraction kept
  double cursor = 0;            // stepping date of the month and year stepping
  std::uint8_t isbirthday = 0;  // 0 or 1: the last recalculation fell on a birthday's calendar day
  std::int32_t monthcount = 0;  // whole months elapsed
  std::int32_t years = 0;
  std::int32_t months = 0;  // [0, 11]
  std::int32_t days = 0;    // whole days since the last month boundary, [0, 30]
  std::int32_t weeks = 0;
  std::int32_t weekdays = 0;        // [0, 6]
  std::int32_t daycount = 0;        // whole days elapsed at the last recalculation; the recalculation key
  std::int32_t birthdaynumber = 0;  // ordinal of the latest birthday reached (or the first one ahead)
};

// The clock part of one tick, not kept between ticks. Zero or negative when
// the reading lies before the birth instant.
struct TimeOfAge {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
};

// Brings `state` up to `reading` (a date-time value) and returns the hours,
// minutes and seconds beyond the last whole day of age. The calendar figures
// are recalculated only when the whole days elapsed differ from `daycount`
// and the elapsed time is positive; every other tick costs a subtraction and
// the time split.
// Throws EncodeError when a recalculation leaves the years 1 to 9999 (from
// 9999-08-02 on); `daycount`, `weeks` and `weekdays` are then already written.
TimeOfAge updateage(AgeState& state, double reading);

}  // namespace kelvaron
