// The Qt layer's hand-held system for the shared suite: FakeSystem's clock,
// alarms and error boxes.
#pragma once

#include <optional>

#include "tests/shell/fake_system.h"

namespace kelvaron::test {

using TestSystem = FakeSystem;

// One expiry of the main window's timer with the clock at `when`.
inline void timer_goes_off(TestSystem& system, WallTime when) { system.go_off(when); }

// Whether the timer waits for its next expiry; nothing where it cannot be told.
inline std::optional<bool> timer_armed(const TestSystem& system) {
  return !system.alarms_made.empty() && system.alarms_made.front()->armed;
}

inline constexpr bool can_withhold_timers = true;

}  // namespace kelvaron::test
