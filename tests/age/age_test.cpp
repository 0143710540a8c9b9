/*
 * Checks how updateage turns clock readings into an age, feeding it day serials with the time of
 * day as a fraction. A table covers single ticks around the birth, month boundaries and birthdays;
 * a second-by-second run shows on which ticks the figures change, and the last test goes to the
 * end of the calendar. The figures live in an AgeState that carries over from tick to tick, so a
 * test decides by fresh_state whether a reading counts as a start or as a continuation.
 */
#include "age/age.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "age/datetime.h"
#include "reading.h"

namespace kelvaron {
namespace {

using test::Reading;

AgeState fresh_state() {
  AgeState state;
  state.birthtime = birth_instant();
  return state;
}

// The figures kept in the state between ticks, gathered so that one comparison covers them all.
// Rows and figures_of fill the members by position, so their order must stay in step.
struct Figures {
  std::int32_t daycount, monthcount, years, months, days, weeks, weekdays, birthdaynumber;
  std::uint8_t isbirthday;
  friend bool operator==(const Figures&, const Figures&) = default;
};

Figures figures_of(const AgeState& s) {
  return {s.daycount, s.monthcount, s.years, s.months, s.days, s.weeks, s.weekdays, s.birthdaynumber, s.isbirthday};
}

// Lets a failed comparison print readable figures. The flag is widened to int because a
// std::uint8_t would be written as a character.
std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << f.daycount << " / " << f.monthcount << " (" << f.years << ", " << f.months << ") / " << f.days << " / "
             << f.weeks << ", " << f.weekdays << " / " << f.birthdaynumber << ", " << int{f.isbirthday};
}

// The seconds value the split leaves in workdiff: exactly zero, or an
// approximate value whose sign and nonzero-ness count.
struct FinalWorkdiff {
  // 45 minutes are 1/32 of a day, exact in binary, and leave 0. An hour, 1/24, is not: one hour
  // before the birth comes out a hair short and splits to -59 minutes and nearly -60 seconds.
  double value;
  bool exact;
};
constexpr FinalWorkdiff exactly(double v) { return {v, true}; }
constexpr FinalWorkdiff about(double v) { return {v, false}; }

struct TickRow {
  const char* name;
  Reading reading;
  bool after_previous;  // one tick on the state the previous row left; otherwise a fresh start
  Figures figures;
  int hours, minutes, seconds;
  FinalWorkdiff workdiff;
};

// What a fresh state holds, and what it still holds until a whole day has passed.
constexpr Figures zero{};

// Row order matters where after_previous is true: the set-back clock must directly follow
// seventeen_years, whose figures it expects to keep. That row reads: 213 months = 17 × 12 + 9, the
// last boundary being 2024-05-02 14:02; from there 14 days and 19:39:07 remain; and 6497 days =
// 928 × 7 + 1.
const TickRow tick_rows[] = {
    {"one_ms_before_birth", {2006, 8, 2, 14, 1, 59, 999}, false, zero, 0, 0, 0, about(-0.0010)},
    {"the_birth_instant", {2006, 8, 2, 14, 2, 0, 0}, false, zero, 0, 0, 0, exactly(0)},
    {"one_hour_before_birth_splits_to_minus_59_59",
     {2006, 8, 2, 13, 2, 0, 0},
     false,
     zero,
     0,
     -59,
     -59,
     about(-59.9999998)},
    {"45_minutes_before_birth_splits_exactly", {2006, 8, 2, 13, 17, 0, 0}, false, zero, 0, -45, 0, exactly(0)},
    {"one_whole_day_before_birth", {2006, 8, 1, 14, 2, 0, 0}, false, zero, 0, 0, 0, exactly(0)},
    {"first_day_does_not_recalculate", {2006, 8, 3, 10, 0, 0, 0}, false, zero, 19, 57, 59, about(59.99999982)},
    {"one_day", {2006, 8, 3, 14, 2, 0, 0}, false, {1, 0, 0, 0, 1, 0, 1, 1, 0}, 0, 0, 0, exactly(0)},
    {"one_week", {2006, 8, 9, 14, 2, 0, 0}, false, {7, 0, 0, 0, 7, 1, 0, 1, 0}, 0, 0, 0, exactly(0)},
    {"one_ms_before_the_first_month",
     {2006, 9, 2, 14, 1, 59, 999},
     false,
     {30, 0, 0, 0, 30, 4, 2, 1, 0},
     23,
     59,
     59,
     about(59.9990)},
    {"on_the_first_month_boundary",
     {2006, 9, 2, 14, 2, 0, 0},
     false,
     {31, 1, 0, 1, 0, 4, 3, 1, 0},
     0,
     0,
     0,
     exactly(0)},
    {"late_december", {2006, 12, 29, 15, 30, 15, 250}, false, {149, 4, 0, 4, 27, 21, 2, 1, 0}, 1, 28, 15, about(15.25)},
    {"five_months", {2007, 1, 2, 14, 2, 0, 0}, false, {153, 5, 0, 5, 0, 21, 6, 1, 0}, 0, 0, 0, exactly(0)},
    {"one_ms_before_the_first_birthday",
     {2007, 8, 1, 23, 59, 59, 999},
     false,
     {364, 11, 0, 11, 30, 52, 0, 1, 0},
     9,
     57,
     59,
     about(59.9990)},
    {"first_birthday_midnight",
     {2007, 8, 2, 0, 0, 0, 0},
     false,
     {364, 11, 0, 11, 30, 52, 0, 1, 1},
     9,
     58,
     0,
     about(0.00000003)},
    {"first_birthday_at_the_hour",
     {2007, 8, 2, 14, 2, 0, 0},
     false,
     {365, 12, 1, 0, 0, 52, 1, 1, 1},
     0,
     0,
     0,
     exactly(0)},
    {"day_after_the_first_birthday",
     {2007, 8, 3, 10, 0, 0, 0},
     false,
     {365, 12, 1, 0, 0, 52, 1, 1, 0},
     19,
     57,
     59,
     about(59.99999982)},
    {"second_birthday_midnight",
     {2008, 8, 2, 0, 0, 0, 0},
     false,
     {730, 23, 1, 11, 30, 104, 2, 2, 1},
     9,
     58,
     0,
     about(0.00000003)},
    {"seventeen_years",
     {2024, 5, 17, 9, 41, 7, 0},
     false,
     {6497, 213, 17, 9, 14, 928, 1, 17, 0},
     19,
     39,
     7,
     about(7.0000003)},
    {"clock_set_back_keeps_the_figures",
     {2006, 8, 1, 9, 0, 0, 500},
     true,
     {6497, 213, 17, 9, 14, 928, 1, 17, 0},
     -5,
     -1,
     -59,
     about(-59.5)},
    {"eighteenth_birthday",
     {2024, 8, 2, 16, 30, 0, 0},
     false,
     {6575, 216, 18, 0, 0, 939, 2, 18, 1},
     2,
     28,
     0,
     about(0.00000003)},
};

TEST(UpdateAge, TableOfReadings) {
  // Declared outside the loop so that a row can continue from the one before it.
  AgeState state;
  for (const TickRow& row : tick_rows) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << test::to_string(row.reading));
    if (!row.after_previous) state = fresh_state();
    const TimeOfAge time = updateage(state, row.reading.value());

    EXPECT_EQ(figures_of(state), row.figures);
    EXPECT_EQ(std::tie(time.hours, time.minutes, time.seconds), std::tie(row.hours, row.minutes, row.seconds));
    EXPECT_EQ(state.nowtime, row.reading.value());
    if (row.workdiff.exact) {
      EXPECT_EQ(state.workdiff, row.workdiff.value);
    } else {
      // The tolerance is 0.001, growing in proportion above 1: about 0.06 for a value near 60. For
      // an expected 0.00000003 it would also accept zero or a negative value, hence the two checks
      // that follow.
      EXPECT_NEAR(state.workdiff, row.workdiff.value, 1e-3 * std::max(1.0, std::fabs(row.workdiff.value)));
      EXPECT_NE(state.workdiff, 0.0);
      EXPECT_EQ(std::signbit(state.workdiff), std::signbit(row.workdiff.value));
    }
  }
}

TEST(UpdateAge, BirthInstantIsTheNearestDouble) {
  EXPECT_EQ(birth_instant(), 38931.584722222222);
  // 14:02 is 50,520 seconds, or 50,520,000 ms, into day 38931.
  EXPECT_EQ(birth_instant(), 38931 + 50'520'000.0 / 86'400'000.0);
}

// Ticks at half past every second through the first birthday: the flag and
// the ordinal change only on the ticks that recalculate, at 14:02:00 each day.
TEST(UpdateAge, RunThroughTheFirstBirthday) {
  AgeState state = fresh_state();
  const double start = Reading{2007, 8, 1, 14, 2, 0, 500}.value();
  const std::int32_t first_serial = encode_date(2007, 8, 1);
  // Two whole days and one tick more, so that the last one lands on 2007-08-03 14:02:00.500.
  const int ticks = 2 * 86'400 + 1;

  struct Change {
    int tick;
    std::int32_t daycount;
    std::uint8_t isbirthday;
  };
  // Holds just the first tick and those that change the day count or the flag, which reduces
  // 172,801 ticks to a few entries.
  std::vector<Change> changes;
  for (int tick = 0; tick < ticks; ++tick) {
    // The reading of the tick as the clock gives it: day serial + ms of the day.
    const std::int64_t ms = (14 * 3600 + 2 * 60) * 1000LL + 500 + 1000LL * tick;
    // Computed afresh from whole milliseconds, so no rounding error builds up over the run. At
    // tick 35,880 the milliseconds reach 86,400,500: the quotient turns 1 and the remainder 500,
    // which is half a second past midnight.
    const double reading = first_serial + ms / 86'400'000 + static_cast<double>(ms % 86'400'000) / 86'400'000.0;
    const AgeState before = state;
    updateage(state, reading);
    if (tick == 0 || state.daycount != before.daycount || state.isbirthday != before.isbirthday)
      changes.push_back({tick, state.daycount, state.isbirthday});
    if (tick == 0) {
      // Ties the arithmetic above to Reading's own conversion.
      EXPECT_EQ(reading, start);
      EXPECT_EQ(state.days, 30);
    }
  }

  // An assertion that stops the test, since the lines below index three entries.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].tick, 0);
  EXPECT_EQ(changes[0].isbirthday, 0);
  EXPECT_EQ(changes[1].tick, 86'400);  // 2007-08-02 14:02:00.500
  EXPECT_EQ(changes[1].isbirthday, 1);
  EXPECT_EQ(changes[2].tick, 2 * 86'400);  // 2007-08-03 14:02:00.500
  EXPECT_EQ(changes[2].isbirthday, 0);
  // One day past the first birthday's 14:02.
  EXPECT_EQ(state.days, 1);
  EXPECT_EQ(state.years, 1);
}

// A fresh state recalculates on its first tick here, 364 days being different from its 0, so the
// flag is up before 14:02. The year is not complete until that hour, which is why years stays 0
// while the ordinal is already 1.
TEST(UpdateAge, StartedOnABirthdayMorningGreetsAtOnce) {
  AgeState state = fresh_state();
  updateage(state, Reading{2007, 8, 2, 10, 0, 0, 0}.value());
  EXPECT_EQ(state.isbirthday, 1);
  EXPECT_EQ(state.birthdaynumber, 1);
  EXPECT_EQ(state.years, 0);
}

// From 9999-08-02 on the year stepping needs the year 10000, from
// 9999-12-02 14:02 the month stepping too. The error surfaces with the
// figures written before it, and the next tick of the same day is quiet.
TEST(UpdateAge, CalendarRangeEnds) {
  struct Row {
    const char* name;
    Reading reading;
    // 95,915 = 7992 × 12 + 11, the months complete by 9999-07-02. 95,919 = 7993 × 12 + 3 reaches
    // 9999-11-02: the step that fails leaves December's boundary uncounted.
    std::int32_t monthcount_after_error;
  };
  const Row rows[] = {
      {"year_stepping", {9999, 8, 2, 0, 0, 0, 0}, 95'915},
      {"month_stepping", {9999, 12, 2, 14, 2, 0, 0}, 95'919},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AgeState state = fresh_state();
    const double reading = row.reading.value();
    try {
      updateage(state, reading);
      // Reached only when updateage returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EncodeError& error) {
      EXPECT_STREQ(error.what(), "Ungültiges Argument zum Codieren des Datums");
    }
    const std::int64_t whole_days = truncate(reading - state.birthtime);
    // The day count and the weeks are already those of the new day when the stepping fails.
    EXPECT_EQ(state.daycount, whole_days);
    EXPECT_EQ(7 * state.weeks + state.weekdays, state.daycount);
    EXPECT_EQ(state.monthcount, row.monthcount_after_error);

    // One second later the whole-day count is unchanged, so nothing is recalculated and the error
    // does not repeat.
    EXPECT_NO_THROW(updateage(state, reading + 1.0 / 86'400));
  }

  AgeState state = fresh_state();
  // The last millisecond before the first failing date still works, with 7992 full years.
  EXPECT_NO_THROW(updateage(state, Reading{9999, 8, 1, 23, 59, 59, 999}.value()));
  EXPECT_EQ(state.years, 7992);
}

}  // namespace
}  // namespace kelvaron
