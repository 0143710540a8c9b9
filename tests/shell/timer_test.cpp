#include "shell/platform/qt/timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/platform/qt/application.h"
#include "tests/shell/fake_system.h"

namespace kelvaron::test {
namespace {

using std::chrono::milliseconds;

// One tick per second, each landing 20 ms into its second: the tick after
// one at any instant is in the following second.
TEST(NextTick, LandsJustAfterTheNextWholeSecond) {
  struct Row {
    const char* name;
    std::int64_t after_ms;
    std::int64_t tick_ms;
  };
  const Row rows[] = {
      {"exactly on the second", 1'000'000, 1'001'020},
      {"inside the margin: not again in this second", 1'000'019, 1'001'020},
      {"on the margin", 1'000'020, 1'001'020},
      {"mid-second", 1'000'690, 1'001'020},
      {"last millisecond of a second", 1'000'999, 1'001'020},
      {"before the epoch", -310, 20},
      {"a whole second before the epoch", -2'000, -980},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(epoch_ms(next_tick(at_epoch_ms(row.after_ms), milliseconds(1000), milliseconds(20))), row.tick_ms);
  }
}

// A timer on a clock and alarms the test holds: every expiry re-arms for the
// next whole second of the clock as read at that expiry.
class TimerTest : public testing::Test {
 protected:
  TimerTest() { system.time = at_epoch_ms(5'000'690); }

  FakeSystem system;
  TApplication application{system.system()};  // receives what a handler raises
  TTimer timer{nullptr};
  std::vector<std::int64_t> readings;  // what the handler saw, in ms since the epoch

  void count_ticks() {
    timer.setOnTimer([this](QObject* sender) {
      EXPECT_EQ(sender, &timer);
      readings.push_back(epoch_ms(timer.reading()));
    });
  }
};

TEST_F(TimerTest, BindingAHandlerStartsIt) {
  EXPECT_TRUE(system.settings.empty());
  count_ticks();
  EXPECT_EQ(system.settings, std::vector<std::int64_t>{5'001'020});
  EXPECT_EQ(timer.interval(), 1000);
  EXPECT_TRUE(timer.enabled());
}

// The reading the handler reckons from is the one the next tick was
// scheduled by, whatever the clock says by the time the handler reads it.
TEST_F(TimerTest, EachTickIsScheduledFromTheReadingTheHandlerGets) {
  count_ticks();
  const struct {
    const char* name;
    std::int64_t went_off_ms;
    Alarm::Cause cause;
    std::int64_t next_ms;
  } rows[] = {
      {"on time", 5'001'021, Alarm::Cause::reached, 5'002'020},
      {"late, after a busy moment", 5'002'700, Alarm::Cause::reached, 5'003'020},
      {"a hair early: still the next second's tick", 5'003'019, Alarm::Cause::reached, 5'004'020},
      {"the clock set inside a second's margin: not again in that second", 5'004'008, Alarm::Cause::clock_set,
       5'005'020},
      {"after eight seconds of suspend", 5'012'500, Alarm::Cause::reached, 5'013'020},
      {"the clock set back an hour, and the alarm not told", 1'413'030, Alarm::Cause::reached, 1'414'020},
      {"the clock set forward three hours", 15'812'345, Alarm::Cause::clock_set, 15'813'020},
      {"the clock set back a day", 15'812'345 - 86'400'000, Alarm::Cause::clock_set, 15'813'020 - 86'400'000},
  };
  std::size_t ticks = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    system.go_off(at_epoch_ms(row.went_off_ms), row.cause);
    ASSERT_EQ(readings.size(), ++ticks) << "one tick per expiry";
    EXPECT_EQ(readings.back(), row.went_off_ms);
    EXPECT_EQ(system.settings.back(), row.next_ms);
    EXPECT_TRUE(system.alarms_made.front()->armed);
  }
}

// The clock set while a tick arms the alarm, after the tick read it: the
// alarm never learns of that set, so the timer reads the clock once more and
// arms again when the tick it asks for comes earlier. The handler then
// reckons from that reading.
TEST_F(TimerTest, AClockSetWhileArmingIsFollowedAtOnce) {
  count_ticks();
  const struct {
    const char* name;
    std::int64_t set_by_ms;
    std::vector<std::int64_t> settings;  // what the tick at 5'001'021 set the alarm for
    std::int64_t reading_ms;
  } rows[] = {
      {"not set", 0, {5'002'020}, 5'001'021},
      {"set back an hour", -3'600'000, {5'002'020, 1'402'020}, 1'401'021},
      {"set back 40 ms, into the second before", -40, {5'002'020, 5'001'020}, 5'000'981},
      {"set forward an hour: that instant has passed, the alarm goes off at once", 3'600'000, {5'002'020}, 5'001'021},
      {"set forward within the second", 500, {5'002'020}, 5'001'021},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    bool set = false;
    system.while_setting = [&] {
      if (!std::exchange(set, true)) system.time += milliseconds(row.set_by_ms);
    };
    const std::size_t settings_before = system.settings.size();
    system.go_off(at_epoch_ms(5'001'021));
    EXPECT_EQ(std::vector<std::int64_t>(system.settings.begin() + settings_before, system.settings.end()),
              row.settings);
    EXPECT_EQ(readings.back(), row.reading_ms);
    EXPECT_TRUE(system.alarms_made.front()->armed);
  }
}

TEST_F(TimerTest, DisablingStopsIt) {
  count_ticks();
  timer.setEnabled(false);
  EXPECT_FALSE(system.alarms_made.front()->armed);
  system.go_off(at_epoch_ms(5'001'020));  // an expiry already on its way
  EXPECT_TRUE(readings.empty());
  timer.setEnabled(true);
  EXPECT_TRUE(system.alarms_made.front()->armed);
}

TEST_F(TimerTest, NoSystemTimerIsAnError) {
  system.timers_available = false;
  try {
    count_ticks();
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Nicht genügend Timer verfügbar");
  }
}

TEST_F(TimerTest, AFailingHandlerIsReportedAndTheTimerGoesOn) {
  timer.setOnTimer([](QObject*) { throw std::runtime_error("kaputt"); });
  system.go_off(at_epoch_ms(5'001'020));
  system.go_off(at_epoch_ms(5'002'020));
  EXPECT_EQ(system.boxes, (std::vector<Box>{{"shell_test", "kaputt."}, {"shell_test", "kaputt."}}));
  EXPECT_EQ(system.settings.size(), 3u);
  EXPECT_TRUE(system.alarms_made.front()->armed);
}

}  // namespace
}  // namespace kelvaron::test
