// The hand-held system the shared suite runs the main window on, on either
// layer: FakeSystem's clock, alarms and error boxes.
#pragma once

#include "tests/shell/common/fake_system.h"

namespace kelvaron::test {

using TestSystem = FakeSystem;

// One expiry of the main window's timer with the clock at `when`.
inline void timer_goes_off(TestSystem& system, WallTime when) { system.go_off(when); }

// Whether the timer waits for its next expiry.
inline bool timer_armed(const TestSystem& system) {
  return !system.alarms_made.empty() && system.alarms_made.front()->armed;
}

}  // namespace kelvaron::test
