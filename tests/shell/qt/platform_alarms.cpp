/*
 * Lists the alarm sources by name and runs Qt's event processing under a time limit.
 */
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

// The limit does not interrupt a running handler, so a slow one can overrun it.
void handle_events(std::chrono::milliseconds at_most) {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(at_most.count()));
}

}  // namespace kelvaron::test
