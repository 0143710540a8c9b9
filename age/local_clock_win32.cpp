// The local clock on Windows: the system's zone setting, with the rules of
// the instant's own year. Never the C runtime's localtime: it reads TZ in
// its own syntax, and a Linux-style TZ (as Wine hands it on) gives UTC with
// a wrong summer time.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <cstdint>

#include "age/datetime.h"

namespace kelvaron {

namespace chr = std::chrono;

namespace {

// A FILETIME counts 100 ns from 1601-01-01 00:00 UTC.
constexpr std::int64_t filetime_ticks_per_ms = 10'000;
constexpr chr::sys_days filetime_epoch = chr::sys_days{chr::year{1601} / chr::January / 1};

}  // namespace

double local_time_value(chr::sys_time<chr::milliseconds> when) {
  const std::int64_t ms_since_1601 = (when - chr::sys_time<chr::milliseconds>{filetime_epoch}).count();
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(ms_since_1601 * filetime_ticks_per_ms);
  const FILETIME utc_file{ticks.LowPart, ticks.HighPart};
  // The zone is read at every call, so a zone changed in the settings counts
  // at once. (SystemTimeToTzSpecificLocalTimeEx would do both steps, but Wine
  // does not implement it.)
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  TIME_ZONE_INFORMATION rules{};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (ms_since_1601 < 0 || !FileTimeToSystemTime(&utc_file, &utc) ||
      GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
      !GetTimeZoneInformationForYear(utc.wYear, &zone, &rules) ||
      !SystemTimeToTzSpecificLocalTime(&rules, &utc, &local))
    throw EncodeError();
  return encode_reading(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                        local.wMilliseconds);
}

double current_local_time() { return local_time_value(chr::floor<chr::milliseconds>(chr::system_clock::now())); }

// The zone is read afresh at every call already.
void forget_time_zone() {}

}  // namespace kelvaron
