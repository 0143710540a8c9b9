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

// Handles the events that came, waiting up to `at_most` for the first.
void handle_events(std::chrono::milliseconds at_most);

// Runs the platform's event loop until `done()` holds or `at_most` has passed.
inline void run_event_loop(const std::function<bool()>& done, std::chrono::milliseconds at_most) {
  const auto until = std::chrono::steady_clock::now() + at_most;
  while (!done()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return;
    handle_events(left);
  }
}

}  // namespace kelvaron::test
