/*
 * Lends callers references to system parts it owns until exit.
 */
#include "shell/platform/system.h"

System System::real() {
  // Built on the first call, destroyed in reverse order.
  static const std::unique_ptr<WallClock> clock = system_clock();
  static const std::unique_ptr<AlarmSource> alarms = system_alarms();
  static const std::unique_ptr<ErrorBoxes> boxes = system_error_boxes();
  return {*clock, *alarms, *boxes};
}
