// The Win32 layer's hand-held system for the shared suite: a clock that
// reads what the test set and error boxes recorded instead of shown. The
// timer's expiry is its WM_TIMER, sent by the test.
#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <vector>

#include "shell/platform/system.h"
#include "shell/unit1.h"

namespace kelvaron::test {

struct Box {
  Text caption;
  Text text;
  friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
  *out << '[' << utf8_from_text(box.caption) << "] " << utf8_from_text(box.text);
}

class TestSystem : public WallClock, public ErrorBoxes {
 public:
  WallTime now() override { return time; }

  void show(const Text& caption, const Text& text) override {
    boxes.push_back({caption, text});
    if (while_box_open) while_box_open();
  }

  System system() { return {*this, *this}; }

  WallTime time{};
  bool timers_available = true;  // cannot be withheld here
  std::function<void()> while_box_open;
  std::vector<Box> boxes;
};

inline void timer_goes_off(TestSystem& system, WallTime when) {
  system.time = when;
  SendMessageW(Form1->Timer1->Handle(), WM_TIMER, 1, 0);  // the timer's one system timer
}

inline std::optional<bool> timer_armed(const TestSystem&) { return std::nullopt; }

// SetTimer cannot be made to fail.
inline constexpr bool can_withhold_timers = false;

}  // namespace kelvaron::test
