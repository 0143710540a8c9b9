#include "age/datetime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace kelvaron {
namespace {

namespace chr = std::chrono;

// Day serial of 1970-01-01, the epoch of std::chrono::sys_days.
constexpr std::int32_t unix_epoch_serial = 25'569;

static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559, "date-time values are IEEE 754 binary64");
static_assert(chr::sys_days{chr::year{1899} / chr::December / 30}.time_since_epoch().count() == -unix_epoch_serial);

// [28, 31]. Preconditions: y in [1, 9999], m in [1, 12].
int last_day_of_month(int y, int m) {
  const chr::year_month_day_last last{chr::year{y}, chr::month_day_last{chr::month{static_cast<unsigned>(m)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace

EncodeError::EncodeError() : std::invalid_argument("Ungültiges Argument zum Codieren des Datums") {}

std::int32_t encode_date(int y, int m, int d) {
  // Every part is checked as the int it came in as: chrono's day and month
  // keep a byte and its year 16 bits, so day 257 would pass as day 1.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > last_day_of_month(y, m)) throw EncodeError();
  const chr::year_month_day date{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                 chr::day{static_cast<unsigned>(d)}};
  return static_cast<std::int32_t>(chr::sys_days{date}.time_since_epoch().count()) + unix_epoch_serial;
}

double encode_time(int h, int min, int s, int ms) {
  const std::int64_t total = 3'600'000LL * h + 60'000LL * min + 1'000LL * s + ms;
  return static_cast<double>(total) / static_cast<double>(milliseconds_per_day);
}

CalendarDate decode_date(std::int32_t serial) {
  // chrono's year_month_day keeps the year in 16 bits, which would wrap past
  // the year 32767. The calendar repeats every 400 years (146,097 days), so a
  // date more than 10,000 years from 1970 is read whole cycles nearer, and
  // their years are added back.
  constexpr std::int64_t days_per_400_years = 146'097;
  std::int64_t days = std::int64_t{serial} - unix_epoch_serial;
  std::int64_t cycles = 0;
  if (days < -25 * days_per_400_years || days > 25 * days_per_400_years) {
    cycles = days / days_per_400_years;
    days -= cycles * days_per_400_years;
  }
  const chr::year_month_day date{chr::sys_days{chr::days{days}}};
  return {static_cast<int>(date.year()) + static_cast<int>(400 * cycles),
          static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::int64_t truncate(double x) { return static_cast<std::int64_t>(x); }

double fraction(double x) { return x - std::trunc(x); }

double add_months(double x, int n) {
  // Refused before any conversion: past 2^31 days the milliseconds and the
  // day serial would not fit their integers.
  if (!(std::fabs(x) < 0x1p31)) throw EncodeError();
  // The date is read after rounding to whole milliseconds (ties to even), so a
  // time of day within half a millisecond of midnight belongs to the next day.
  const auto ms = static_cast<std::int64_t>(std::nearbyint(x * static_cast<double>(milliseconds_per_day)));
  CalendarDate date = decode_date(static_cast<std::int32_t>(ms / milliseconds_per_day));
  if (date.year < 1 || date.year > 9999) throw EncodeError();

  const int sign = n >= 0 ? 1 : -1;
  date.year += n / 12;
  date.month += n % 12;  // [-10, 23]
  if (date.month < 1 || date.month > 12) {
    date.year += sign;
    date.month -= 12 * sign;
  }
  if (date.year >= 1 && date.year <= 9999) date.day = std::min(date.day, last_day_of_month(date.year, date.month));
  const double serial = encode_date(date.year, date.month, date.day);
  const double time_of_day = std::fabs(fraction(x));
  return serial >= 0 ? serial + time_of_day : serial - time_of_day;
}

double encode_reading(int y, int m, int d, int h, int min, int s, int ms) {
  return static_cast<double>(encode_date(y, m, d)) + encode_time(h, min, s, ms);
}

double local_time_value(chr::sys_time<chr::milliseconds> when) {
  const auto whole_seconds = chr::floor<chr::seconds>(when);
  const auto seconds = static_cast<std::time_t>(whole_seconds.time_since_epoch().count());
  const auto ms = static_cast<int>((when - whole_seconds).count());  // [0, 999]
  // localtime_r looks the zone up only once per process; tzset() looks again
  // (a stat of /etc/localtime, re-read when it changed). A zone named in TZ
  // is kept as named.
  tzset();
  std::tm local{};
  localtime_r(&seconds, &local);
  // Time zones of the "right/" family report a leap second as second 60;
  // it is shown as the 59th.
  return encode_reading(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        std::min(local.tm_sec, 59), ms);
}

double current_local_time() { return local_time_value(chr::floor<chr::milliseconds>(chr::system_clock::now())); }

// A zone read from a TZ string rather than a file: once it has been in use,
// the next lookup of the system's zone reads the file whatever its times say.
void forget_time_zone() {
#ifndef _WIN32
  if (std::getenv("TZ") != nullptr) return;
  setenv("TZ", "UTC0", 1);
  tzset();
  unsetenv("TZ");
#endif
}

}  // namespace kelvaron
