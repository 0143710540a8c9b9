#include "shell/platform/system.h"

System System::real() {
  static const std::unique_ptr<AlarmSource> alarms = system_alarms(system_clock());
  return {system_clock(), *alarms, system_error_boxes()};
}
