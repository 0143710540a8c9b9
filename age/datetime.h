// Date-time values: doubles counting days since 1899-12-30 00:00 local time.
// The integral part is the day serial, the fraction the time of day (0.5 is
// noon); no time zone and no daylight saving are involved. Whole numbers are
// taken by truncation toward zero, never by rounding to the nearest.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace kelvaron {

inline constexpr std::int64_t milliseconds_per_day = 86'400'000;

// Raised by encode_date for a date outside the calendar range.
class EncodeError : public std::invalid_argument {
 public:
  EncodeError();
};

// Returns the day serial of y-m-d in the proleptic Gregorian calendar
// (1899-12-30 is 0, 2006-08-02 is 38931).
// Throws EncodeError unless y in [1, 9999], m in [1, 12], d in [1, last day of m].
std::int32_t encode_date(int y, int m, int d);

// Returns (3,600,000 h + 60,000 min + 1,000 s + ms) / 86,400,000.
// Preconditions: h in [0, 23], min in [0, 59], s in [0, 59], ms in [0, 999].
double encode_time(int h, int min, int s, int ms);

// The calendar date of day serial `serial`; the inverse of encode_date.
// Exact for every serial, years outside 1 to 9999 included.
struct CalendarDate {
  int year;
  int month;  // [1, 12]
  int day;    // [1, 31]
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};
CalendarDate decode_date(std::int32_t serial);

// Truncation toward zero to 64 bits. Precondition: |x| < 2^63.
std::int64_t truncate(double x);

// x minus its truncation, with the sign of x (the fraction of -1.25 is -0.25).
double fraction(double x);

// Adds n calendar months to x, keeping its time of day. The date of x is
// taken after rounding x to whole milliseconds; a day past the end of the
// target month becomes that month's last day. Throws EncodeError when the
// date of x or of the result lies outside the years 1 to 9999 (x not finite
// included).
double add_months(double x, int n);

// The local date and wall-clock time of the instant `when`, to the
// millisecond: day serial + (milliseconds since local midnight) / 86,400,000.
// Reckoned in the system's time zone. Linux: /etc/localtime, or the zone
// named in TZ (local_clock_posix.cpp), as it is at the call, so a changed
// zone counts from the next call on. Windows: the system's zone setting,
// never TZ (local_clock_win32.cpp); its rules are read once for each local
// year and kept until forget_time_zone.
double local_time_value(std::chrono::sys_time<std::chrono::milliseconds> when);

// local_time_value of this instant.
double current_local_time();

// Makes the next local_time_value read the system's time zone afresh: call
// it when the system says that its time or zone changed. Linux: the C
// library reads /etc/localtime again only when the file's inode, device or
// whole-second modification time changed, and so misses a file rewritten in
// place within the second it was read, or given its old time back. Does
// nothing while TZ names a zone. Changes TZ for a moment: call it where no
// other thread reads the environment or the zone. Windows: drops the kept
// rules.
void forget_time_zone();

// The date-time value of a local reading: day serial + ms of the day / 86,400,000.
// Throws EncodeError for an impossible date; the time is not checked.
double encode_reading(int y, int m, int d, int h, int min, int s, int ms);

}  // namespace kelvaron
