#include "age/age.h"

#include "age/datetime.h"

namespace kelvaron {

double birth_instant() { return encode_date(2006, 8, 2) + encode_time(14, 2, 0, 0); }

namespace {

// Every figure is derived in a fixed order with each intermediate stored as a
// double, so the results are reproducible to the last bit.
void recalculate(AgeState& s) {
  s.daycount = static_cast<std::int32_t>(truncate(s.workdiff));
  s.weeks = static_cast<std::int32_t>(truncate(s.workdiff / 7));
  s.weekdays = static_cast<std::int32_t>(truncate(s.workdiff - 7 * s.weeks));  // [0, 6]

  // Month stepping: a reading exactly on a month boundary completes that month.
  s.cursor = s.birthtime;
  s.monthcount = -1;
  do {
    s.cursor = add_months(s.cursor, 1);
    ++s.monthcount;
  } while (s.cursor <= s.nowtime);
  s.years = s.monthcount / 12;
  s.months = s.monthcount % 12;

  s.cursor = add_months(s.cursor, -1);  // the last boundary at or before the reading
  s.workdiff = s.nowtime - s.cursor;
  s.days = static_cast<std::int32_t>(truncate(s.workdiff));

  // Year stepping over birthday midnights; runs at least once, so the
  // ordinal is at least 1 even before the first birthday.
  s.cursor = static_cast<double>(truncate(s.birthtime));
  s.birthdaynumber = 0;
  do {
    s.cursor = add_months(s.cursor, 12);
    ++s.birthdaynumber;
  } while (add_months(s.cursor, 12) <= s.nowtime);

  const double since_birthday_midnight = s.nowtime - s.cursor;
  s.isbirthday = since_birthday_midnight >= 0 && since_birthday_midnight < 1 ? 1 : 0;
}

}  // namespace

TimeOfAge updateage(AgeState& s, double reading) {
  s.nowtime = reading;
  s.workdiff = s.nowtime - s.birthtime;
  if (s.workdiff > 0 && truncate(s.workdiff) != static_cast<std::int64_t>(s.daycount)) recalculate(s);

  // Time split: fractions keep the sign of the elapsed time, and every value
  // is truncated, so 59.9999998 minutes show as 59.
  TimeOfAge t;
  s.workdiff = s.nowtime - s.birthtime;
  s.workdiff = fraction(s.workdiff) * 24;
  t.hours = static_cast<std::int32_t>(truncate(s.workdiff));
  s.workdiff = fraction(s.workdiff) * 60;
  t.minutes = static_cast<std::int32_t>(truncate(s.workdiff));
  s.workdiff = fraction(s.workdiff) * 60;
  t.seconds = static_cast<std::int32_t>(truncate(s.workdiff));
  return t;
}

}  // namespace kelvaron
