// The local reading of an instant, in the time zone as it is at the call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "age/datetime.h"
#include "tests/age/reading.h"

namespace kelvaron {
namespace {

using std::chrono::milliseconds;
using std::chrono::sys_days;
using test::Reading;

// Sets TZ for the test and puts the old value back afterwards.
class ZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_zone_ = old != nullptr;
    if (had_zone_) old_zone_ = old;
  }
  void TearDown() override {
    if (had_zone_)
      setenv("TZ", old_zone_.c_str(), 1);
    else
      unsetenv("TZ");
  }
  static void use_zone(const char* zone) { setenv("TZ", zone, 1); }

 private:
  bool had_zone_ = false;
  std::string old_zone_;
};

// An instant given as its UTC date and time of day.
std::chrono::sys_time<milliseconds> utc(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / m / d} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

// The local clock across both of Berlin's changes of 2024 reads as a wall
// clock does: it jumps from 02:00 to 03:00 in March and runs through the
// hour from 02:00 to 03:00 twice in October.
TEST_F(ZoneTest, DaylightSavingChangesReadAsTheWallClock) {
  use_zone("Europe/Berlin");
  const struct {
    const char* name;
    std::chrono::sys_time<milliseconds> instant;
    Reading local;
  } rows[] = {
      {"the last moment of winter time", utc(2024, 3, 31, 0, 59, 59, 999), {2024, 3, 31, 1, 59, 59, 999}},
      {"the first moment of summer time", utc(2024, 3, 31, 1, 0, 0), {2024, 3, 31, 3, 0, 0, 0}},
      {"the repeated hour, first time", utc(2024, 10, 27, 0, 30, 0), {2024, 10, 27, 2, 30, 0, 0}},
      {"the last moment of summer time", utc(2024, 10, 27, 0, 59, 59, 999), {2024, 10, 27, 2, 59, 59, 999}},
      {"the repeated hour, second time", utc(2024, 10, 27, 1, 30, 0), {2024, 10, 27, 2, 30, 0, 0}},
      {"after the repeated hour", utc(2024, 10, 27, 2, 0, 0), {2024, 10, 27, 3, 0, 0, 0}},
      {"the birth instant", utc(2006, 8, 2, 12, 2, 0), {2006, 8, 2, 14, 2, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(local_time_value(row.instant), row.local.value()) << test::to_string(row.local);
  }
}

// A zone changed while the program runs counts from the next reading on.
TEST_F(ZoneTest, AChangedZoneShowsAtTheNextReading) {
  const auto instant = utc(2024, 8, 2, 14, 30, 0);
  use_zone("Europe/Berlin");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 16, 30, 0, 0}).value());
  use_zone("Asia/Tokyo");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 23, 30, 0, 0}).value());
  use_zone("America/New_York");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 10, 30, 0, 0}).value());
}

// Forgetting the zone leaves TZ as it was: a named zone stays in use, and an
// unset TZ stays unset, so the system's zone goes on being followed.
TEST_F(ZoneTest, ForgettingTheZoneLeavesTZAsItWas) {
  const auto instant = utc(2024, 8, 2, 14, 30, 0);
  use_zone("Asia/Tokyo");
  forget_time_zone();
  EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 23, 30, 0, 0}).value());
  unsetenv("TZ");
  forget_time_zone();
  EXPECT_EQ(std::getenv("TZ"), nullptr);
}

TEST_F(ZoneTest, InstantsBeforeTheEpochAndFarAhead) {
  use_zone("UTC");
  EXPECT_EQ(local_time_value(utc(1969, 12, 31, 23, 59, 59, 999)), (Reading{1969, 12, 31, 23, 59, 59, 999}).value());
  EXPECT_EQ(local_time_value(utc(9999, 8, 2, 0, 0, 0)), (Reading{9999, 8, 2, 0, 0, 0, 0}).value());
}

}  // namespace
}  // namespace kelvaron
