// The timer's procedure over alarms and a clock the test holds, the same on
// every platform.
#include "shell/platform/timer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform/tick.h"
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

// What the system's timer is set to at a reading: nothing while the repeat
// running lands on the next tick, or at most repeat_slack after it.
TEST(RepeatToSet, LeavesARepeatThatLandsOnTheNextTick) {
  struct Row {
    const char* name;
    std::int64_t reading_ms;
    std::optional<std::int64_t> running_ms;
    std::optional<std::int64_t> set_ms;
  };
  const Row rows[] = {
      {"the start, mid-second: the time left until the tick", 5'000'690, {}, 330},
      {"the start just after a tick: the interval", 5'000'025, {}, 1000},
      {"the start later after a tick: no room for jitter, the wait to the tick", 5'000'026, {}, 994},
      {"the first tick: from the wait to the interval", 5'001'021, 330, 1000},
      {"a steady repeat, on time", 5'002'020, 1000, {}},
      {"a steady repeat, as late as the slack allows", 5'002'030, 1000, {}},
      {"a repeat later than the slack: set to land on the tick", 5'002'031, 1000, 989},
      {"a repeat a hair early would land before the tick", 5'002'019, 1000, 1001},
      {"a longer repeat that still lands on the next tick", 5'002'021, 1001, {}},
      {"a repeat late by the slack, when it would start anew: the wait to the tick", 5'002'030, {}, 990},
      {"the clock set, the running repeat's phase unknown", 5'002'020, {}, 1000},
      {"the last millisecond of a second", 5'002'999, 1000, 21},
      {"before the epoch", -310, 1000, 330},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto running = row.running_ms ? std::optional(milliseconds(*row.running_ms)) : std::nullopt;
    const auto set = repeat_to_set(at_epoch_ms(row.reading_ms), running, milliseconds(1000));
    EXPECT_EQ(set ? std::optional(set->count()) : std::nullopt, row.set_ms);
  }
}

// A timer on a clock and alarms the test holds: every expiry schedules the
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
  EXPECT_EQ(alarms.makes, 0);
  count_ticks();
  EXPECT_EQ(alarms.reads, 1);
  EXPECT_EQ(alarms.settings, std::vector<std::int64_t>{330}) << "to land 20 ms after the next whole second";
  EXPECT_TRUE(alarms.running());
}

// The reading the handler reckons from is the one the next tick was
// scheduled by, the only one the expiry takes, whatever the clock says by
// the time the handler reads it.
TEST_F(TimerTest, EachTickIsScheduledFromTheOneReadingTheHandlerGets) {
  count_ticks();
  const struct {
    const char* name;
    std::int64_t went_off_ms;
    Alarm::Cause cause;
    std::int64_t next_ms;  // the next tick's instant
    bool set_anew;
  } rows[] = {
      {"on time", 5'001'021, Alarm::Cause::reached, 5'002'020, true},
      {"late, after a busy moment", 5'002'700, Alarm::Cause::reached, 5'003'020, true},
      {"a hair early: still the next second's tick", 5'003'019, Alarm::Cause::reached, 5'004'020, true},
      {"the repeat on time: left running", 5'004'021, Alarm::Cause::reached, 5'005'020, false},
      {"the clock set inside a second's margin: not again in that second", 5'005'008, Alarm::Cause::clock_set,
       5'006'020, true},
      {"after eight seconds of suspend", 5'013'500, Alarm::Cause::reached, 5'014'020, true},
      {"the clock set back an hour, and the alarm not told", 1'413'030, Alarm::Cause::reached, 1'414'020, true},
      {"the clock set forward three hours", 15'812'345, Alarm::Cause::clock_set, 15'813'020, true},
      {"the clock set back a day, the repeat by chance in phase: set anew all the same", 15'812'345 - 86'400'000,
       Alarm::Cause::clock_set, 15'813'020 - 86'400'000, true},
  };
  std::size_t ticks = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int reads = alarms.reads;
    const int sets = alarms.sets;
    alarms.go_off(at_epoch_ms(row.went_off_ms), row.cause);
    ASSERT_EQ(readings.size(), ++ticks) << "one tick per expiry";
    EXPECT_EQ(readings.back(), row.went_off_ms);
    EXPECT_EQ(alarms.reads - reads, 1) << "the clock read once";
    EXPECT_EQ(alarms.sets - sets, row.set_anew ? 1 : 0);
    ASSERT_TRUE(alarms.running());
    const std::int64_t lands_ms = epoch_ms(alarms.alarms_made.front()->next_repeat);
    EXPECT_GE(lands_ms, row.next_ms);
    EXPECT_LE(lands_ms, row.next_ms + repeat_slack.count());
  }
  EXPECT_EQ(alarms.makes, 1) << "one alarm for the timer's life";
}

// A steady run sets the system's timer at the start and at the first tick
// that leaves the repeats room for jitter, and then leaves it repeating:
// each setting is a trip to the window system. Every tick lands in its own
// second, just after its start.
TEST(TimerSteadyRun, SetsTheSystemTimerAtTheFirstTicksOnly) {
  const struct {
    const char* name;
    std::vector<int> lateness_ms;  // of each repeat after its instant
    std::vector<std::int64_t> settings;
  } rows[] = {
      {"the first tick on time", {1, 0, 4, 2, 9, 0, 3, 1}, {330, 1000}},
      {"the first tick as late as the slack allows", {10, 1, 3, 0, 8, 2, 9}, {330, 990, 1000}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeAlarms alarms;
    alarms.time = at_epoch_ms(5'000'690);
    TTimer timer{nullptr, alarms, alarms, [](const std::exception& error) { ADD_FAILURE() << error.what(); }};
    std::vector<std::int64_t> readings;
    timer.setOnTimer([&](TObject*) { readings.push_back(epoch_ms(timer.reading())); });
    for (const int late : row.lateness_ms) alarms.repeat(milliseconds(late));
    EXPECT_EQ(alarms.makes, 1);
    EXPECT_EQ(alarms.settings, row.settings);
    EXPECT_EQ(alarms.reads, 1 + static_cast<int>(row.lateness_ms.size())) << "the clock read once a tick";
    ASSERT_EQ(readings.size(), row.lateness_ms.size());
    for (std::size_t tick = 0; tick < readings.size(); ++tick) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      EXPECT_EQ(readings[tick] / 1000, 5'001 + static_cast<std::int64_t>(tick));
      EXPECT_GE(readings[tick] % 1000, tick_margin.count());
      EXPECT_LE(readings[tick] % 1000, tick_margin.count() + repeat_slack.count());
    }
  }
}

// A handler may wait in a nested event loop (an open error box); the ticks
// go on behind it only when the alarm is set again before the handler runs,
// also when it fails.
TEST_F(TimerTest, IsSetAgainBeforeTheHandlerRuns) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a failing handler" : "a handler");
    alarms.time = at_epoch_ms(5'000'690);
    timer.setOnTimer([&](TObject*) {
      ASSERT_TRUE(alarms.running());
      EXPECT_EQ(epoch_ms(alarms.alarms_made.front()->next_repeat), 5'002'021);
      if (fails) throw std::runtime_error("kaputt");
    });
    alarms.repeat(milliseconds(1));
  }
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
  alarms.repeat();
  alarms.repeat();
  EXPECT_EQ(reports, (std::vector<std::string>{"kaputt", "kaputt"}));
  EXPECT_TRUE(alarms.running());

  reports.clear();
  count_ticks();
  alarms.timers_available = false;
  alarms.go_off(at_epoch_ms(5'003'500));  // out of phase: the timer must be set
  EXPECT_EQ(reports, std::vector<std::string>{"Nicht genügend Timer verfügbar"});
  EXPECT_EQ(readings, std::vector<std::int64_t>{5'003'500});
}

}  // namespace
}  // namespace kelvaron::test
