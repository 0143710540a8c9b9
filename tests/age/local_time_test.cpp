// The local reading of an instant, in the time zone as it is at the call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "age/datetime.h"
#include "tests/age/reading.h"

namespace kelvaron {
namespace {

using std::chrono::milliseconds;
using std::chrono::sys_days;
using test::Reading;

// Sets the local zone for the test and puts the old one back afterwards.
// Linux: TZ, read again at every reading. Windows: the zone is the system's
// setting and a program cannot choose its own; under Wine it is the one TZ
// names when the process starts, so a case runs only in a process started
// with its zone and is skipped otherwise.
class ZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_zone_ = old != nullptr;
    if (had_zone_) old_zone_ = old;
  }
#ifdef _WIN32
  static bool use_zone(const char* zone) {
    const char* started_in = std::getenv("TZ");
    return started_in != nullptr && std::string(started_in) == zone;
  }
  std::string cannot_use(const char* zone) const {
    return std::string("Windows: the zone is the system's; this case needs ") + zone +
           ", the process was started with TZ=" + (had_zone_ ? old_zone_ : "(unset)");
  }
#else
  void TearDown() override {
    if (had_zone_)
      setenv("TZ", old_zone_.c_str(), 1);
    else
      unsetenv("TZ");
  }
  static bool use_zone(const char* zone) {
    setenv("TZ", zone, 1);
    return true;
  }
  std::string cannot_use(const char* zone) const { return std::string("cannot set TZ=") + zone; }
#endif

 private:
  bool had_zone_ = false;
  std::string old_zone_;
};

// Makes `zone` the local zone or skips the rest of the test.
#define USE_ZONE(zone) \
  if (!use_zone(zone)) GTEST_SKIP() << cannot_use(zone)

// An instant given as its UTC date and time of day.
std::chrono::sys_time<milliseconds> utc(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / m / d} + hours{h} + minutes{min} + seconds{s} + milliseconds{ms};
}

// The local clock across both of Berlin's changes of 2024 reads as a wall
// clock does: it jumps from 02:00 to 03:00 in March and runs through the
// hour from 02:00 to 03:00 twice in October.
TEST_F(ZoneTest, DaylightSavingChangesReadAsTheWallClock) {
  USE_ZONE("Europe/Berlin");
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
  USE_ZONE("Europe/Berlin");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 16, 30, 0, 0}).value());
  USE_ZONE("Asia/Tokyo");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 23, 30, 0, 0}).value());
  USE_ZONE("America/New_York");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 10, 30, 0, 0}).value());
}

// In a zone of the "right/" family the system clock counts leap seconds, and
// a leap second reads as second 60 of its minute: it shows as the 59th. The
// leap second that ended 2016 came after 26 others, so such a clock reads it
// 26 s after what a clock without them calls 2017-01-01 00:00:00 UTC.
TEST_F(ZoneTest, ALeapSecondReadsAsTheFiftyNinth) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/right/Europe/Berlin"))
    GTEST_SKIP() << "no zones of the right/ family installed";
  USE_ZONE("right/Europe/Berlin");
  const struct {
    const char* name;
    std::chrono::sys_time<milliseconds> instant;
    Reading local;
  } rows[] = {
      {"the second before the leap second", utc(2017, 1, 1, 0, 0, 25, 250), {2017, 1, 1, 0, 59, 59, 250}},
      {"the leap second", utc(2017, 1, 1, 0, 0, 26, 750), {2017, 1, 1, 0, 59, 59, 750}},
      {"the second after it", utc(2017, 1, 1, 0, 0, 27), {2017, 1, 1, 1, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(local_time_value(row.instant), row.local.value()) << test::to_string(row.local);
  }
}

#ifndef _WIN32  // the zone is forgotten only where the C library keeps it
// Forgetting the zone leaves TZ as it was: a named zone stays in use, and an
// unset TZ stays unset, so the system's zone goes on being followed.
TEST_F(ZoneTest, ForgettingTheZoneLeavesTZAsItWas) {
  const auto instant = utc(2024, 8, 2, 14, 30, 0);
  USE_ZONE("Asia/Tokyo");
  forget_time_zone();
  EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
  EXPECT_EQ(local_time_value(instant), (Reading{2024, 8, 2, 23, 30, 0, 0}).value());
  unsetenv("TZ");
  forget_time_zone();
  EXPECT_EQ(std::getenv("TZ"), nullptr);
}
#endif

TEST_F(ZoneTest, InstantsBeforeTheEpochAndFarAhead) {
  USE_ZONE("UTC");
  EXPECT_EQ(local_time_value(utc(1969, 12, 31, 23, 59, 59, 999)), (Reading{1969, 12, 31, 23, 59, 59, 999}).value());
  EXPECT_EQ(local_time_value(utc(9999, 8, 2, 0, 0, 0)), (Reading{9999, 8, 2, 0, 0, 0, 0}).value());
}

}  // namespace
}  // namespace kelvaron
