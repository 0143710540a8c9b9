// The system's alarms, on the real clock: a timerfd, and Qt's timer where
// that is missing.
#include "shell/platform/qt/alarm.h"

#include <gtest/gtest.h>
#include <sys/timerfd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "shell/platform/qt/alarm.h"
#include "shell/platform/system.h"

namespace {

using std::chrono::milliseconds;

struct Source {
  const char* name;
  std::unique_ptr<AlarmSource> (*make)(WallClock& clock);
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

class AlarmTest : public testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    source = GetParam().make(clock);
    ASSERT_NE(source, nullptr);
    alarm = source->make([this](Alarm::Cause cause) {
      causes.push_back(cause);
      loop.quit();
    });
    ASSERT_NE(alarm, nullptr);
  }

  // Runs the event loop until the alarm goes off, or for `at_most`. A loop
  // that returns sooner without the alarm has waited for nothing.
  void run_for(milliseconds at_most) {
    const std::size_t went_off_before = causes.size();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto started = std::chrono::steady_clock::now();
    deadline.start(at_most);
    loop.exec();
    if (causes.size() == went_off_before) {
      EXPECT_GE(std::chrono::steady_clock::now() - started, at_most) << "the event loop returned early";
    }
  }

  // Runs `check` until no clock set came in between, five times at most;
  // false when every run saw one. The system clock may be stepped under a
  // test (NTP; a virtual machine's clock caught up after a snapshot, step by
  // step), and a timerfd rightly reports that instead.
  template <class Check>
  bool unless_the_clock_was_set(Check check) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
      causes.clear();
      check();
      if (std::find(causes.begin(), causes.end(), Alarm::Cause::clock_set) == causes.end()) return true;
      alarm->cancel();
    }
    return false;
  }
  static constexpr const char* clock_kept_being_set = "the system clock was set during every try";

  WallClock& clock = System::real().clock;
  std::unique_ptr<AlarmSource> source;
  std::unique_ptr<Alarm> alarm;
  std::vector<Alarm::Cause> causes;
  QEventLoop loop;
};

TEST_P(AlarmTest, GoesOffOnceItsInstantHasCome) {
  WallTime when;
  if (!unless_the_clock_was_set([&] {
        when = clock.now() + milliseconds(50);
        ASSERT_TRUE(alarm->set(when));
        run_for(milliseconds(10'000));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_EQ(causes, std::vector<Alarm::Cause>{Alarm::Cause::reached});
  EXPECT_GE(clock.now(), when);
}

TEST_P(AlarmTest, AnInstantPassedGoesOffAtOnce) {
  if (!unless_the_clock_was_set([&] {
        ASSERT_TRUE(alarm->set(clock.now() - std::chrono::hours(1)));
        run_for(milliseconds(10'000));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_EQ(causes, std::vector<Alarm::Cause>{Alarm::Cause::reached});
}

TEST_P(AlarmTest, SettingAgainReplacesAndCancellingStops) {
  if (!unless_the_clock_was_set([&] {
        ASSERT_TRUE(alarm->set(clock.now() + milliseconds(20)));
        ASSERT_TRUE(alarm->set(clock.now() + std::chrono::hours(1)));
        run_for(milliseconds(300));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_TRUE(causes.empty()) << "the first setting still went off";
  if (!unless_the_clock_was_set([&] {
        ASSERT_TRUE(alarm->set(clock.now() + milliseconds(20)));
        alarm->cancel();
        run_for(milliseconds(300));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_TRUE(causes.empty()) << "went off after being cancelled";
}

// The timer descriptors this process holds.
std::set<int> timer_descriptors() {
  std::set<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == "anon_inode:[timerfd]")
      found.insert(std::stoi(entry.path().filename().string()));
  }
  return found;
}

// The flags of the last setting of timer descriptor `descriptor`, as the
// kernel reports them; -1 when it does not.
int settime_flags(int descriptor) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(descriptor));
  const std::string key = "settime flags:";
  for (std::string line; std::getline(info, line);)
    if (line.starts_with(key)) return std::stoi(line.substr(key.size()), nullptr, 8);
  return -1;
}

// The timerfd is set for an instant of the wall clock and is woken as soon
// as the clock is set. Only the kernel's account of the setting tells: a
// faked clock never sets the real one.
TEST(TimerfdAlarm, IsSetToWakeWhenTheClockIsSet) {
  const std::set<int> before = timer_descriptors();
  const std::unique_ptr<AlarmSource> source = timerfd_alarms();
  const std::unique_ptr<Alarm> alarm = source->make([](Alarm::Cause) {});
  ASSERT_NE(alarm, nullptr);
  std::vector<int> made;
  std::ranges::set_difference(timer_descriptors(), before, std::back_inserter(made));
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(alarm->set(System::real().clock.now() + std::chrono::hours(1)));
  const int flags = settime_flags(made.front());
  if (flags < 0) GTEST_SKIP() << "the kernel does not report a timer's settings";
  EXPECT_EQ(flags, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET);
}

const Source sources[] = {
    {"timerfd", [](WallClock&) { return timerfd_alarms(); }},
    {"QtTimer", [](WallClock& clock) { return qt_timer_alarms(clock); }},
};
INSTANTIATE_TEST_SUITE_P(Sources, AlarmTest, testing::ValuesIn(sources),
                         [](const testing::TestParamInfo<Source>& info) { return info.param.name; });

}  // namespace
