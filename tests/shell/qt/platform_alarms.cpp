#include "tests/shell/common/platform_alarms.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "shell/platform/qt/alarm.h"

namespace kelvaron::test {

std::vector<NamedAlarms> platform_alarm_sources() {
  std::vector<NamedAlarms> kinds;
  kinds.push_back({"timerfd", timerfd_alarms()});
  kinds.push_back({"QtTimer", qt_timer_alarms()});
  return kinds;
}

void run_event_loop(const std::function<bool()>& done, std::chrono::milliseconds at_most) {
  const auto until = std::chrono::steady_clock::now() + at_most;
  while (!done()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(left.count()));
  }
}

}  // namespace kelvaron::test
