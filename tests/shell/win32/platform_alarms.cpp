/*
 * Names the SetTimer alarms and runs the thread's messages after a bounded wait.
 */
#include "tests/shell/common/platform_alarms.h"

#include <windows.h>

#include "shell/platform/system.h"

namespace kelvaron::test {

std::vector<NamedAlarms> platform_alarm_sources() {
  std::vector<NamedAlarms> kinds;
  kinds.push_back({"SetTimer", system_alarms()});
  return kinds;
}

void handle_events(std::chrono::milliseconds at_most) {
  // Wakes early on new input; the loop then empties the queue without waiting.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(at_most.count()), QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace kelvaron::test
