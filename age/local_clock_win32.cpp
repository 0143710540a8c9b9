// The local clock on Windows: the system's zone setting, with the rules of
// the reading's own local year. Never the C runtime's localtime: it reads TZ
// in its own syntax, and a Linux-style TZ (as Wine hands it on) gives UTC
// with a wrong summer time.
#include <chrono>
#include <cstdint>

#include "age/datetime.h"
#include "age/year_rules_win32.h"

namespace kelvaron {

namespace chr = std::chrono;

namespace {

// A FILETIME counts 100 ns from 1601-01-01 00:00 UTC.
constexpr std::int64_t filetime_ticks_per_ms = 10'000;
constexpr chr::sys_days filetime_epoch = chr::sys_days{chr::year{1601} / chr::January / 1};

// The zone as set now. (SystemTimeToTzSpecificLocalTimeEx would take the
// zone itself, but Wine does not implement it.)
bool read_system_rules(int year, TIME_ZONE_INFORMATION& rules) {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  return GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID &&
         GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules);
}

// The program reads the clock on one thread; the lock is for any other.
SRWLOCK rules_lock = SRWLOCK_INIT;
YearRules system_rules(read_system_rules);

}  // namespace

bool YearRules::keep(int year) {
  if (known_ && year_ == year) return true;
  known_ = read_(year, rules_);
  year_ = year;
  ++reads_;
  return known_;
}

bool YearRules::to_local(const SYSTEMTIME& utc, SYSTEMTIME& local) {
  // The kept year's rules first: the local year is the same but for the
  // hours around New Year, and it is known only once converted.
  int year = known_ ? year_ : utc.wYear;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!keep(year) || !SystemTimeToTzSpecificLocalTime(&rules_, &utc, &local)) return false;
    if (local.wYear == year) return true;
    year = local.wYear;
  }
  // Two years' rules that disagree at New Year, each putting the reading in
  // the other year: the later conversion stands.
  return true;
}

double local_time_value(chr::sys_time<chr::milliseconds> when) {
  const std::int64_t ms_since_1601 = (when - chr::sys_time<chr::milliseconds>{filetime_epoch}).count();
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(ms_since_1601 * filetime_ticks_per_ms);
  const FILETIME utc_file{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (ms_since_1601 < 0 || !FileTimeToSystemTime(&utc_file, &utc)) throw EncodeError();
  AcquireSRWLockExclusive(&rules_lock);
  const bool converted = system_rules.to_local(utc, local);
  ReleaseSRWLockExclusive(&rules_lock);
  if (!converted) throw EncodeError();
  return encode_reading(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                        local.wMilliseconds);
}

double current_local_time() { return local_time_value(chr::floor<chr::milliseconds>(chr::system_clock::now())); }

int system_rules_reads() {
  AcquireSRWLockExclusive(&rules_lock);
  const int reads = system_rules.reads();
  ReleaseSRWLockExclusive(&rules_lock);
  return reads;
}

void forget_time_zone() {
  AcquireSRWLockExclusive(&rules_lock);
  system_rules.forget();
  ReleaseSRWLockExclusive(&rules_lock);
}

}  // namespace kelvaron
