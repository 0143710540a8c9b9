// What the window layer takes from the system: the wall clock, timers set
// on it, and error boxes. The application is given one of each; the real
// ones are the defaults, and tests hand in their own.
#pragma once

#include <memory>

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

  // The machine's own: the three below.
  static System real();
};

// The platform's own, made once per process by System::real(): the system clock; alarms that
// go off at once when the clock is set or the machine resumes (timerfds, or
// Qt's timers where there are none; SetTimer on a hidden top-level window,
// which receives those broadcasts); its message boxes.
std::unique_ptr<WallClock> system_clock();
std::unique_ptr<AlarmSource> system_alarms();
std::unique_ptr<ErrorBoxes> system_error_boxes();
