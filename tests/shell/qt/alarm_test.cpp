// What only the timerfd alarms do; what every alarm does is in
// tests/shell/common/alarm_test.cpp.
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

}  // namespace
