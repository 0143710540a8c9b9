// The system's alarms: timerfds, and Qt's timer where those are missing.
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
#include <utility>
#include <vector>

#include "shell/platform/qt/alarm.h"

namespace {

using std::chrono::milliseconds;

struct Source {
  const char* name;
  std::unique_ptr<AlarmSource> (*make)();
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

class AlarmTest : public testing::TestWithParam<Source>, public Alarm::Listener {
 protected:
  void SetUp() override {
    source = GetParam().make();
    ASSERT_NE(source, nullptr);
    alarm = source->make(*this);
    ASSERT_NE(alarm, nullptr);
  }

  void went_off(Alarm::Cause cause) override {
    causes.push_back(cause);
    went_off_at.push_back(std::chrono::steady_clock::now());
    loop.quit();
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
      went_off_at.clear();
      check();
      if (std::find(causes.begin(), causes.end(), Alarm::Cause::clock_set) == causes.end()) return true;
      alarm->cancel();
    }
    return false;
  }
  static constexpr const char* clock_kept_being_set = "the system clock was set during every try";

  std::unique_ptr<AlarmSource> source;
  std::unique_ptr<Alarm> alarm;
  std::vector<Alarm::Cause> causes;
  std::vector<std::chrono::steady_clock::time_point> went_off_at;
  QEventLoop loop;
};

// The system's timer repeats by itself: three goings off, a wait apart.
TEST_P(AlarmTest, GoesOffEveryWaitUntilSetAgain) {
  std::chrono::steady_clock::time_point set_at;
  if (!unless_the_clock_was_set([&] {
        set_at = std::chrono::steady_clock::now();
        ASSERT_TRUE(alarm->set(milliseconds(50)));
        for (int repeat = 0; repeat < 3; ++repeat) run_for(milliseconds(10'000));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_EQ(causes, std::vector<Alarm::Cause>(3, Alarm::Cause::reached));
  ASSERT_EQ(went_off_at.size(), 3u);
  EXPECT_GE(went_off_at[0] - set_at, milliseconds(49));
  EXPECT_GE(went_off_at[2] - set_at, milliseconds(149)) << "the repeats came sooner than their wait";
}

TEST_P(AlarmTest, SettingAgainReplacesAndCancellingStops) {
  if (!unless_the_clock_was_set([&] {
        ASSERT_TRUE(alarm->set(milliseconds(20)));
        ASSERT_TRUE(alarm->set(std::chrono::hours(1)));
        run_for(milliseconds(300));
      }))
    GTEST_SKIP() << clock_kept_being_set;
  EXPECT_TRUE(causes.empty()) << "the first setting still went off";
  if (!unless_the_clock_was_set([&] {
        ASSERT_TRUE(alarm->set(milliseconds(20)));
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

// The clock and the flags of the last setting of timer descriptor
// `descriptor`, as the kernel reports them; -1 for what it does not.
std::pair<int, int> clock_and_flags(int descriptor) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(descriptor));
  std::pair<int, int> found{-1, -1};
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("clockid:")) found.first = std::stoi(line.substr(8));
    if (line.starts_with("settime flags:")) found.second = std::stoi(line.substr(14), nullptr, 8);
  }
  return found;
}

class NoListener final : public Alarm::Listener {
 public:
  void went_off(Alarm::Cause) override {}
};

// The repeats count on a clock that goes on through a suspend, and a watch
// on the wall clock, set at once, wakes as soon as that clock is set. Only
// the kernel's account of the settings tells: a faked clock never sets the
// real one.
TEST(TimerfdAlarm, RepeatsThroughASuspendAndIsWokenWhenTheClockIsSet) {
  const std::set<int> before = timer_descriptors();
  const std::unique_ptr<AlarmSource> source = timerfd_alarms();
  NoListener listener;
  const std::unique_ptr<Alarm> alarm = source->make(listener);
  ASSERT_NE(alarm, nullptr);
  ASSERT_TRUE(alarm->set(std::chrono::hours(1)));
  std::vector<int> made;
  std::ranges::set_difference(timer_descriptors(), before, std::back_inserter(made));
  std::set<std::pair<int, int>> settings;
  for (const int descriptor : made) settings.insert(clock_and_flags(descriptor));
  if (settings.contains({-1, -1})) GTEST_SKIP() << "the kernel does not report a timer's settings";
  EXPECT_EQ(settings, (std::set<std::pair<int, int>>{{CLOCK_REALTIME, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET},
                                                     {CLOCK_BOOTTIME, 0}}));
}

const Source sources[] = {
    {"timerfd", timerfd_alarms},
    {"QtTimer", qt_timer_alarms},
};
INSTANTIATE_TEST_SUITE_P(Sources, AlarmTest, testing::ValuesIn(sources),
                         [](const testing::TestParamInfo<Source>& info) { return info.param.name; });

}  // namespace
