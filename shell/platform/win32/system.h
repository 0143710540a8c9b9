// What the window layer takes from the system: the wall clock, timers set
// on it, and error boxes. The application is given one of each; the real
// ones are the defaults.
#pragma once

#include <string>

#include "shell/platform/alarm.h"
#include "shell/platform/wall_clock.h"

class ErrorBoxes {
 public:
  virtual ~ErrorBoxes() = default;
  // Shows `text` with an error icon and an OK button; returns once dismissed.
  virtual void show(const std::wstring& caption, const std::wstring& text) = 0;
};

struct System {
  WallClock& clock;
  AlarmSource& alarms;
  ErrorBoxes& error_boxes;

  // The machine's own: the system clock, SetTimer and MessageBoxW.
  static System real();
};
