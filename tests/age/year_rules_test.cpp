// The zone's rules on Windows, kept for a local year: read again when the
// local year changes (New Year's hours, a clock set to another year) and
// when the zone changed, and not at every reading.
#include <gtest/gtest.h>

#include <vector>

#include "age/year_rules_win32.h"
#include "tests/age/reading.h"

namespace kelvaron {
namespace {

using test::Reading;

// A made-up zone whose offset differs by year, so that the rules of the
// wrong year show: UTC+1, but UTC+2 in 2025; no summer time. After the
// switch, another zone: UTC-5.
bool switched = false;
std::vector<int> years_read;

bool read_made_up_rules(int year, TIME_ZONE_INFORMATION& rules) {
  years_read.push_back(year);
  rules = TIME_ZONE_INFORMATION{};
  rules.Bias = switched ? 300 : year == 2025 ? -120 : -60;  // minutes, UTC minus local
  return true;
}

SYSTEMTIME utc(int y, int m, int d, int h, int min) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(y);
  time.wMonth = static_cast<WORD>(m);
  time.wDay = static_cast<WORD>(d);
  time.wHour = static_cast<WORD>(h);
  time.wMinute = static_cast<WORD>(min);
  return time;
}

Reading reading_of(const SYSTEMTIME& t) {
  return Reading{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

class YearRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    switched = false;
    years_read.clear();
  }

  // The local reading of `instant`, and the years whose rules it read.
  std::pair<Reading, std::vector<int>> convert(const SYSTEMTIME& instant) {
    years_read.clear();
    SYSTEMTIME local{};
    EXPECT_TRUE(rules.to_local(instant, local));
    return {reading_of(local), years_read};
  }

  YearRules rules{read_made_up_rules};
};

// One clock reading after the other, in this order: each row starts with the
// rules the rows above left.
TEST_F(YearRulesTest, TheRulesOfTheLocalYearAreReadOnceForThatYear) {
  const struct {
    const char* name;
    SYSTEMTIME instant;
    Reading local;
    std::vector<int> years_read;
  } rows[] = {
      {"the first reading reads its year's rules", utc(2024, 8, 2, 12, 0), {2024, 8, 2, 13, 0, 0, 0}, {2024}},
      {"a later reading that year reads none", utc(2024, 8, 2, 12, 1), {2024, 8, 2, 13, 1, 0, 0}, {}},
      {"New Year's Eve, 2024 in UTC and locally", utc(2024, 12, 31, 22, 30), {2024, 12, 31, 23, 30, 0, 0}, {}},
      {"New Year's Eve in UTC, 2025 locally: 2025's rules",
       utc(2024, 12, 31, 23, 30),
       {2025, 1, 1, 1, 30, 0, 0},
       {2025}},
      {"a minute later, still 2024 in UTC: 2025's rules kept",
       utc(2024, 12, 31, 23, 31),
       {2025, 1, 1, 1, 31, 0, 0},
       {}},
      {"2025 in UTC too, rules kept", utc(2025, 1, 1, 0, 30), {2025, 1, 1, 2, 30, 0, 0}, {}},
      {"a clock set back a year reads that year's rules", utc(2024, 8, 2, 12, 0), {2024, 8, 2, 13, 0, 0, 0}, {2024}},
      {"and set forward again, 2025's", utc(2025, 8, 2, 12, 0), {2025, 8, 2, 14, 0, 0, 0}, {2025}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [local, read] = convert(row.instant);
    EXPECT_EQ(local.value(), row.local.value()) << test::to_string(local);
    EXPECT_EQ(read, row.years_read);
  }
}

// The system says that the zone changed: forgotten, the rules are read again
// at the next reading, of the new zone.
TEST_F(YearRulesTest, AForgottenZoneIsReadAgain) {
  const SYSTEMTIME instant = utc(2024, 8, 2, 12, 0);
  EXPECT_EQ(convert(instant).first.value(), (Reading{2024, 8, 2, 13, 0, 0, 0}).value());
  switched = true;
  rules.forget();
  const auto [local, read] = convert(instant);
  EXPECT_EQ(local.value(), (Reading{2024, 8, 2, 7, 0, 0, 0}).value()) << test::to_string(local);
  EXPECT_EQ(read, std::vector<int>{2024});
}

// Rules that cannot be read fail the reading, and are tried again at the next.
TEST_F(YearRulesTest, UnreadableRulesFailTheReadingAndAreTriedAgain) {
  YearRules unreadable([](int year, TIME_ZONE_INFORMATION&) {
    years_read.push_back(year);
    return false;
  });
  SYSTEMTIME local{};
  EXPECT_FALSE(unreadable.to_local(utc(2024, 8, 2, 12, 0), local));
  EXPECT_FALSE(unreadable.to_local(utc(2024, 8, 2, 12, 1), local));
  EXPECT_EQ(years_read, (std::vector<int>{2024, 2024}));
}

}  // namespace
}  // namespace kelvaron
