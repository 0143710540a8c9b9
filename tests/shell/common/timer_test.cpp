// The timer's procedure over alarms and a clock the test holds, the same on
// every platform.
#include "shell/platform/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/shell/common/fake_alarms.h"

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

// A timer's alarm that wakes it up to the margin early still wakes it in
// the due instant's own interval, so the tick after the reading is the one
// after the due instant: the schedule may go on from the reading alone.
TEST(NextTick, SameAfterAWakeUpUpToTheMarginEarlyAsAfterTheDueInstant) {
  for (std::int64_t second = -3; second <= 3; ++second) {
    const WallTime due = next_tick(at_epoch_ms(second * 1000), milliseconds(1000), tick_margin);
    for (milliseconds early{1}; early <= tick_margin; ++early) {
      SCOPED_TRACE(testing::Message() << epoch_ms(due) << " ms, " << early.count() << " ms early");
      EXPECT_EQ(next_tick(due - early, milliseconds(1000), tick_margin),
                next_tick(due, milliseconds(1000), tick_margin));
    }
  }
}

// A timer on a clock and alarms the test holds: every expiry re-arms for the
// next whole second of the clock as read at that expiry.
class TimerTest : public testing::Test {
 protected:
  TimerTest() { alarms.time = at_epoch_ms(5'000'690); }

  FakeAlarms alarms;
  std::vector<std::string> reports;  // what reached the application's error box
  TTimer timer{nullptr, alarms, alarms, [this](const std::exception& error) { reports.push_back(error.what()); }};
  std::vector<std::int64_t> readings;  // what the handler saw, in ms since the epoch

  void count_ticks() {
    timer.setOnTimer([this](TObject* sender) {
      EXPECT_EQ(sender, &timer);
      readings.push_back(epoch_ms(timer.reading()));
    });
  }
};

TEST_F(TimerTest, BindingAHandlerStartsIt) {
  EXPECT_TRUE(alarms.settings.empty());
  count_ticks();
  EXPECT_EQ(alarms.settings, std::vector<std::int64_t>{5'001'020});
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
    alarms.go_off(at_epoch_ms(row.went_off_ms), row.cause);
    ASSERT_EQ(readings.size(), ++ticks) << "one tick per expiry";
    EXPECT_EQ(readings.back(), row.went_off_ms);
    EXPECT_EQ(alarms.settings.back(), row.next_ms);
    EXPECT_TRUE(alarms.alarms_made.front()->armed);
  }
}

// A handler may wait in a nested event loop (an open error box); the ticks
// go on behind it only when the alarm is set again before the handler runs,
// also when it fails.
TEST_F(TimerTest, IsSetAgainBeforeTheHandlerRuns) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a failing handler" : "a handler");
    timer.setOnTimer([&](TObject*) {
      EXPECT_TRUE(alarms.alarms_made.front()->armed);
      EXPECT_EQ(alarms.settings.back(), 5'002'020);
      if (fails) throw std::runtime_error("kaputt");
    });
    alarms.go_off(at_epoch_ms(5'001'021));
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
    alarms.while_setting = [&] {
      if (!std::exchange(set, true)) alarms.time += milliseconds(row.set_by_ms);
    };
    const std::size_t settings_before = alarms.settings.size();
    alarms.go_off(at_epoch_ms(5'001'021));
    EXPECT_EQ(std::vector<std::int64_t>(alarms.settings.begin() + settings_before, alarms.settings.end()),
              row.settings);
    EXPECT_EQ(readings.back(), row.reading_ms);
    EXPECT_TRUE(alarms.alarms_made.front()->armed);
  }
}

TEST_F(TimerTest, DisablingStopsIt) {
  count_ticks();
  timer.setEnabled(false);
  EXPECT_FALSE(alarms.alarms_made.front()->armed);
  alarms.go_off(at_epoch_ms(5'001'020));  // an expiry already on its way
  EXPECT_TRUE(readings.empty());
  timer.setEnabled(true);
  EXPECT_TRUE(alarms.alarms_made.front()->armed);
}

TEST_F(TimerTest, NoSystemTimerIsAnError) {
  alarms.timers_available = false;
  try {
    count_ticks();
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Nicht genügend Timer verfügbar");
  }
}

// Errors in a tick are reported, and the tick goes on: a handler's error
// leaves the timer running, and a timer the system no longer gives still
// lets the handler run.
TEST_F(TimerTest, ErrorsInATickAreReportedAndTheTickGoesOn) {
  timer.setOnTimer([](TObject*) { throw std::runtime_error("kaputt"); });
  alarms.go_off(at_epoch_ms(5'001'020));
  alarms.go_off(at_epoch_ms(5'002'020));
  EXPECT_EQ(reports, (std::vector<std::string>{"kaputt", "kaputt"}));
  EXPECT_EQ(alarms.settings.size(), 3u);
  EXPECT_TRUE(alarms.alarms_made.front()->armed);

  reports.clear();
  count_ticks();
  alarms.timers_available = false;
  alarms.go_off(at_epoch_ms(5'003'020));
  EXPECT_EQ(reports, std::vector<std::string>{"Nicht genügend Timer verfügbar"});
  EXPECT_EQ(readings, std::vector<std::int64_t>{5'003'020});
}

}  // namespace
}  // namespace kelvaron::test
