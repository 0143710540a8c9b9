// What the shared alarm tests need of each platform: every kind of alarm it
// has, and its event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "shell/platform/alarm.h"

namespace kelvaron::test {

struct NamedAlarms {
  const char* name;
  std::unique_ptr<AlarmSource> source;
};

// Each kind of alarm the platform chooses among.
std::vector<NamedAlarms> platform_alarm_sources();

// Runs the platform's event loop until `done()` holds or `at_most` has passed.
void run_event_loop(const std::function<bool()>& done, std::chrono::milliseconds at_most);

}  // namespace kelvaron::test
