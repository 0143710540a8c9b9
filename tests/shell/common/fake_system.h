// A clock, alarms and error boxes that a test holds in its hands: the clock
// reads what the test set, an alarm goes off only when the test says so, and
// error boxes are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "shell/platform/system.h"
#include "shell/platform/text.h"
#include "tests/shell/common/fake_alarms.h"
#include "tests/shell/common/print_text.h"

namespace kelvaron::test {

struct Box {
  Text caption;
  Text text;
  friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
  *out << '[' << utf8_from_text(box.caption) << "] " << utf8_from_text(box.text);
}

class FakeSystem : public FakeAlarms, public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    boxes.push_back({caption, text});
    if (while_box_open) while_box_open();
  }

  System system() { return {*this, *this, *this}; }

  // Runs while an error box is open, as the box's own event loop would.
  std::function<void()> while_box_open;
  std::vector<Box> boxes;
};

}  // namespace kelvaron::test
