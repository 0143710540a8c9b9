// What the window layer takes from the system: the wall clock, timers set
// on it, and error boxes. The application is given one of each; the real
// ones are the defaults, and tests hand in their own.
#pragma once

#include "shell/platform/alarm.h"
#include "shell/platform/text.h"
#include "shell/platform/wall_clock.h"

class ErrorBoxes {
 public:
  virtual ~ErrorBoxes() = default;
  // Shows `text` with an error icon and an OK button; returns once dismissed.
  virtual void show(const Text& caption, const Text& text) = 0;
};

struct System {
  WallClock& clock;
  AlarmSource& alarms;
  ErrorBoxes& error_boxes;

  // The machine's own: the system clock, timers that follow it and the
  // platform's message boxes.
  static System real();
};
