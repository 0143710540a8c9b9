#include "age/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reading.h"

namespace kelvaron {
namespace {

using test::Reading;

// The serial formula written out, to check the chrono-based encoding against.
std::int64_t serial_by_formula(int y, int day_of_year) {
  const std::int64_t p = y - 1;
  return 365 * p + p / 4 - p / 100 + p / 400 + day_of_year - 693594;
}

TEST(EncodeDate, KnownSerials) {
  EXPECT_EQ(encode_date(1899, 12, 30), 0);
  EXPECT_EQ(encode_date(1900, 1, 1), 2);
  EXPECT_EQ(encode_date(2006, 8, 2), 38931);
  EXPECT_EQ(encode_date(1, 1, 1), -693593);
  EXPECT_EQ(encode_date(9999, 12, 31), 2958465);
}

// Every day of the years 1 to 9999: the encoding follows the formula, and
// decoding gives the date back.
TEST(EncodeDate, EveryDayRoundTrips) {
  for (int y = 1; y <= 9999; ++y) {
    int day_of_year = 0;
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1;; ++d) {
        std::int32_t serial = 0;
        try {
          serial = encode_date(y, m, d);
        } catch (const EncodeError&) {
          ASSERT_GE(d, 29) << y << '-' << m << '-' << d;
          break;
        }
        ++day_of_year;
        ASSERT_EQ(serial, serial_by_formula(y, day_of_year)) << y << '-' << m << '-' << d;
        ASSERT_EQ(decode_date(serial), (CalendarDate{y, m, d}));
      }
    }
    ASSERT_EQ(day_of_year, (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365) << y;
  }
}

// The rows past a byte or 16 bits would come out as good dates if any part
// were narrowed before it is checked (257 as 1, 65536 + 2024 as 2024).
TEST(EncodeDate, RefusesDatesOutsideTheCalendar) {
  constexpr int max = std::numeric_limits<int>::max();
  constexpr int min = std::numeric_limits<int>::min();
  const int refused[][3] = {
      {0, 1, 1},           {10000, 1, 1},        {2024, 0, 1},
      {2024, 13, 1},       {2024, 1, 0},         {2023, 2, 29},
      {2100, 2, 29},       {2024, 4, 31},        {-1, 1, 1},
      {2024, 1, 32},       {2024, 1, 257},       {2024, 1, 256 + 31},
      {2024, 2, 256 + 29}, {2024, 12, 512 + 1},  {2024, 1, max},
      {2024, 1, min},      {2024, 256 + 1, 1},   {2024, max, 1},
      {2024, min, 1},      {65536 + 2024, 1, 1}, {-65536 + 2024, 1, 1},
      {max, 1, 1},         {min, 1, 1},
  };
  for (const auto& date : refused) {
    SCOPED_TRACE(testing::Message() << date[0] << '-' << date[1] << '-' << date[2]);
    try {
      encode_date(date[0], date[1], date[2]);
      ADD_FAILURE() << "accepted";
    } catch (const EncodeError& error) {
      EXPECT_STREQ(error.what(), "Ungültiges Argument zum Codieren des Datums");
    }
    EXPECT_THROW(encode_reading(date[0], date[1], date[2], 12, 0, 0, 0), EncodeError);
  }
  EXPECT_NO_THROW(encode_date(2024, 2, 29));
  EXPECT_NO_THROW(encode_date(2000, 2, 29));
}

// Every month of every year refuses the day after its last and every day
// that a byte-sized day would take for one of its own.
TEST(EncodeDate, RefusesEveryDayPastTheMonthsEnd) {
  constexpr int month_length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int y = 1; y <= 9999; ++y) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    for (int m = 1; m <= 12; ++m) {
      const int last = month_length[m - 1] + (m == 2 && leap ? 1 : 0);
      for (const int d : {last + 1, 256 + 1, 256 + last}) {
        ASSERT_THROW(encode_date(y, m, d), EncodeError) << y << '-' << m << '-' << d;
      }
      ASSERT_NO_THROW(encode_date(y, m, last)) << y << '-' << m;
    }
  }
}

// Far outside the calendar the decoding still gives the true year, where a
// 16-bit year would wrap (the year 65536 + 2024 as 2024).
TEST(DecodeDate, FarSerialsKeepTheirYear) {
  for (const int y : {10000, 32767, 32768, 65536 + 2024, 5'000'000}) {
    SCOPED_TRACE(y);
    const auto serial = static_cast<std::int32_t>(serial_by_formula(y, 1));
    EXPECT_EQ(decode_date(serial), (CalendarDate{y, 1, 1}));
    EXPECT_EQ(decode_date(serial - 1), (CalendarDate{y - 1, 12, 31}));
  }
  // Before the year 1 too: 146,097 days on is the same day 400 years later.
  constexpr std::int32_t days_per_400_years = 146'097;
  for (const std::int32_t serial : {std::numeric_limits<std::int32_t>::min(), -40'000'000, -4'000'000}) {
    SCOPED_TRACE(serial);
    const CalendarDate date = decode_date(serial);
    const CalendarDate later = decode_date(serial + days_per_400_years);
    EXPECT_EQ(later, (CalendarDate{date.year + 400, date.month, date.day}));
    EXPECT_LT(date.year, -5'000);
  }
}

TEST(EncodeTime, IsMillisecondsOverMillisecondsPerDay) {
  EXPECT_EQ(encode_time(12, 0, 0, 0), 0.5);
  EXPECT_EQ(encode_time(14, 2, 0, 0), 50'520'000.0 / 86'400'000.0);
  EXPECT_EQ(encode_time(23, 59, 59, 999), 86'399'999.0 / 86'400'000.0);
}

TEST(Truncation, TowardZero) {
  EXPECT_EQ(truncate(2.9999), 2);
  EXPECT_EQ(truncate(-2.9999), -2);
  EXPECT_EQ(fraction(-1.25), -0.25);
  EXPECT_EQ(fraction(1.25), 0.25);
  EXPECT_EQ(fraction(-0.0), 0.0);
}

struct MonthAdditionRow {
  const char* name;
  Reading from;
  int n;
  Reading to;
};

void PrintTo(const MonthAdditionRow& row, std::ostream* out) { *out << row.name; }

class MonthAddition : public testing::TestWithParam<MonthAdditionRow> {};

TEST_P(MonthAddition, KeepsTimeOfDayAndClampsTheDay) {
  const auto& row = GetParam();
  EXPECT_EQ(add_months(row.from.value(), row.n), row.to.value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonthAddition,
    testing::Values(
        MonthAdditionRow{"Jan31_plus1_is_Feb28", {2006, 1, 31, 14, 2, 0, 0}, 1, {2006, 2, 28, 14, 2, 0, 0}},
        MonthAdditionRow{"Jan31_plus1_in_leap_year_is_Feb29", {2024, 1, 31, 9, 0, 0, 0}, 1, {2024, 2, 29, 9, 0, 0, 0}},
        MonthAdditionRow{"year_2100_is_no_leap_year", {2100, 1, 31, 0, 0, 0, 0}, 1, {2100, 2, 28, 0, 0, 0, 0}},
        MonthAdditionRow{"year_2000_is_a_leap_year", {2000, 1, 31, 0, 0, 0, 0}, 1, {2000, 2, 29, 0, 0, 0, 0}},
        MonthAdditionRow{"Feb29_plus12_is_Feb28", {2024, 2, 29, 6, 30, 0, 0}, 12, {2025, 2, 28, 6, 30, 0, 0}},
        MonthAdditionRow{"plus12_keeps_the_day", {2006, 8, 2, 0, 0, 0, 0}, 12, {2007, 8, 2, 0, 0, 0, 0}},
        MonthAdditionRow{"Dec_plus1_crosses_the_year", {2006, 12, 2, 14, 2, 0, 0}, 1, {2007, 1, 2, 14, 2, 0, 0}},
        MonthAdditionRow{"Jan_minus1_crosses_the_year", {2007, 1, 2, 14, 2, 0, 0}, -1, {2006, 12, 2, 14, 2, 0, 0}},
        MonthAdditionRow{"Mar31_minus1_is_Feb28", {2006, 3, 31, 23, 59, 59, 999}, -1, {2006, 2, 28, 23, 59, 59, 999}},
        MonthAdditionRow{"Dec_plus12_crosses_the_year", {2006, 12, 2, 0, 0, 0, 0}, 12, {2007, 12, 2, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// For serials below zero the day is the integral part toward zero and the
// time of day the absolute fraction: -1.25 is 1899-12-29 06:00.
TEST(MonthAdditionOfNegativeSerials, KeepsTheAbsoluteTimeOfDay) {
  EXPECT_EQ(add_months(-1.25, 1), 30.25);    // 1900-01-29 06:00
  EXPECT_EQ(add_months(-1.25, -1), -31.25);  // 1899-11-29 06:00
  EXPECT_EQ(add_months(-0.5, 1), 31.5);      // from 1899-12-30: 1900-01-30 12:00
}

// A time of day within half a millisecond of midnight belongs to the next day,
// yet the unrounded fraction is carried into the result.
TEST(MonthAdditionRounding, DateIsTakenAtWholeMilliseconds) {
  const double almost_midnight = encode_date(2006, 8, 2) + 86'399'999.6 / 86'400'000.0;
  const double result = add_months(almost_midnight, 1);
  EXPECT_EQ(decode_date(static_cast<std::int32_t>(truncate(result))), (CalendarDate{2006, 9, 3}));
  EXPECT_EQ(result, encode_date(2006, 9, 3) + fraction(almost_midnight));

  const double just_before = encode_date(2006, 8, 2) + 86'399'999.4 / 86'400'000.0;
  EXPECT_EQ(decode_date(static_cast<std::int32_t>(truncate(add_months(just_before, 1)))), (CalendarDate{2006, 9, 2}));
}

TEST(MonthAdditionRange, RefusesYear10000) {
  EXPECT_THROW(add_months(Reading{9999, 12, 2, 14, 2, 0, 0}.value(), 1), EncodeError);
  EXPECT_THROW(add_months(Reading{9999, 8, 2, 0, 0, 0, 0}.value(), 12), EncodeError);
  EXPECT_THROW(add_months(Reading{1, 1, 31, 0, 0, 0, 0}.value(), -1), EncodeError);
  // From outside the calendar, even where a wrapped year would land inside it.
  const double far_dates[] = {static_cast<double>(serial_by_formula(65536 + 2024, 15)) + 0.5,
                              static_cast<double>(serial_by_formula(10000, 1)),
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  for (const double x : far_dates) {
    SCOPED_TRACE(x);
    EXPECT_THROW(add_months(x, 1), EncodeError);
    EXPECT_THROW(add_months(x, -1), EncodeError);
  }
  EXPECT_EQ(add_months(Reading{9999, 11, 30, 0, 0, 0, 0}.value(), 1), Reading({9999, 12, 30, 0, 0, 0, 0}).value());
}

TEST(CurrentLocalTime, IsAPlausibleReading) {
  const double now = current_local_time();
  EXPECT_GT(now, encode_date(2020, 1, 1));
  EXPECT_LT(now, encode_date(9999, 12, 31));
  // Millisecond resolution: the time of day is a whole number of milliseconds.
  const double ms = fraction(now) * 86'400'000.0;
  EXPECT_NEAR(ms, std::round(ms), 0.01);
}

}  // namespace
}  // namespace kelvaron
