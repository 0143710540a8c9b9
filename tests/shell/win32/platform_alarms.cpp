#include "tests/shell/common/platform_alarms.h"

#include <windows.h>

#include "shell/platform/system.h"

namespace kelvaron::test {

std::vector<NamedAlarms> platform_alarm_sources() {
  std::vector<NamedAlarms> kinds;
  kinds.push_back({"SetTimer", system_alarms()});
  return kinds;
}

void run_event_loop(const std::function<bool()>& done, std::chrono::milliseconds at_most) {
  const auto until = std::chrono::steady_clock::now() + at_most;
  while (!done()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

}  // namespace kelvaron::test
