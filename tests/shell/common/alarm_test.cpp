// What every alarm of every platform does: the system's timer repeats a wait
// by itself until it is set again or cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/shell/common/platform_alarms.h"

namespace kelvaron::test {
namespace {

using std::chrono::milliseconds;

class Goings : public Alarm::Listener {
 public:
  void went_off(Alarm::Cause cause) override {
    causes.push_back(cause);
    at.push_back(std::chrono::steady_clock::now());
  }
  // A clock set during a try: the system clock may be stepped under a test
  // (NTP; a virtual machine's clock caught up after a snapshot), and an
  // alarm rightly reports that instead.
  bool clock_set() const { return std::find(causes.begin(), causes.end(), Alarm::Cause::clock_set) != causes.end(); }
  std::vector<Alarm::Cause> causes;
  std::vector<std::chrono::steady_clock::time_point> at;
};

// Runs `attempt` with fresh goings until no clock set came in between, five
// times at most; false when every try saw one.
template <class Attempt>
bool unless_the_clock_was_set(AlarmSource& source, Goings& goings, Attempt attempt) {
  for (int tries = 0; tries < 5; ++tries) {
    goings = Goings();
    const std::unique_ptr<Alarm> alarm = source.make(goings);
    if (alarm == nullptr) {
      ADD_FAILURE() << "no alarm made";
      return true;
    }
    attempt(*alarm);
    if (!goings.clock_set()) return true;
  }
  return false;
}

TEST(Alarms, GoesOffEveryWaitUntilSetAgain) {
  for (NamedAlarms& kind : platform_alarm_sources()) {
    SCOPED_TRACE(kind.name);
    Goings goings;
    std::chrono::steady_clock::time_point set_at;
    if (!unless_the_clock_was_set(*kind.source, goings, [&](Alarm& alarm) {
          set_at = std::chrono::steady_clock::now();
          ASSERT_TRUE(alarm.set(milliseconds(50)));
          run_event_loop([&] { return goings.causes.size() >= 3; }, milliseconds(10'000));
        }))
      continue;  // the system clock was set during every try
    EXPECT_EQ(goings.causes, std::vector<Alarm::Cause>(3, Alarm::Cause::reached));
    ASSERT_EQ(goings.at.size(), 3u);
    EXPECT_GE(goings.at[2] - set_at, milliseconds(140)) << "the repeats came sooner than their wait";
  }
}

TEST(Alarms, SettingAgainReplacesAndCancellingStops) {
  for (NamedAlarms& kind : platform_alarm_sources()) {
    SCOPED_TRACE(kind.name);
    Goings goings;
    const auto no_goings = [&] { return !goings.causes.empty(); };
    if (unless_the_clock_was_set(*kind.source, goings, [&](Alarm& alarm) {
          ASSERT_TRUE(alarm.set(milliseconds(20)));
          ASSERT_TRUE(alarm.set(std::chrono::hours(1)));
          run_event_loop(no_goings, milliseconds(300));
        })) {
      EXPECT_TRUE(goings.causes.empty()) << "the first setting still went off";
    }
    if (unless_the_clock_was_set(*kind.source, goings, [&](Alarm& alarm) {
          ASSERT_TRUE(alarm.set(milliseconds(20)));
          alarm.cancel();
          run_event_loop(no_goings, milliseconds(300));
        })) {
      EXPECT_TRUE(goings.causes.empty()) << "went off after being cancelled";
    }
  }
}

}  // namespace
}  // namespace kelvaron::test
