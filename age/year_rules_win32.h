// The local clock's rules on Windows: the system zone's rules for one local
// year, kept between readings. Reading them costs registry reads (under Wine,
// calls into the Wine server); a clock read once a second needs them once.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kelvaron {

// Reads the zone's rules for `year` (the zone's own start and end of summer
// time that year); false when they cannot be read.
using ReadYearRules = bool (*)(int year, TIME_ZONE_INFORMATION& rules);

// Not thread-safe: the caller serialises.
class YearRules {
 public:
  explicit YearRules(ReadYearRules read) : read_(read) {}

  // Sets `local` to the local reading of `utc` by the rules of the local
  // year, which differs from the UTC year for some hours around New Year.
  // Reads the rules only when none are kept or the local year is another
  // one. False when the rules cannot be read or do not convert `utc`.
  bool to_local(const SYSTEMTIME& utc, SYSTEMTIME& local);

  // The next to_local reads the rules afresh: the zone or its rules changed.
  void forget() { known_ = false; }

  // How often the rules were read.
  int reads() const { return reads_; }

 private:
  bool keep(int year);

  ReadYearRules read_;
  bool known_ = false;
  int year_ = 0;  // the local year `rules_` are for, while known_
  int reads_ = 0;
  TIME_ZONE_INFORMATION rules_{};
};

// How often the local clock read the system zone's rules (each is registry
// reads), for a test that the zone's rules are read again when they must be.
int system_rules_reads();

}  // namespace kelvaron
