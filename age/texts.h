// The German texts shown for one tick. They are Windows-1252 byte strings
// (the greeting's "ü" is the single byte 0xFC); to_utf8 converts at the edges.
#pragma once

#include <string>
#include <string_view>

#include "age/age.h"

namespace kelvaron {

struct DisplayTexts {
  std::string yearstext;     // "17 Jahre,  9 Monate, 14 Tage ", or "Uhr stellen!"
  std::string clocktext;     // "19 Stunden, 39 Minuten, 7 Sekunden "
  std::string weekstext;     // "oder: 4 Wochen, 2 Tage" during the first five months
  std::string greetingtext;  // the birthday greeting, or empty
  std::string shorttext;     // "17J 9M 14T 19h 39m ", for a minimized window
  friend bool operator==(const DisplayTexts&, const DisplayTexts&) = default;
};

// Builds all five texts afresh from the figures of `state` and the tick's
// time. Reads `workdiff` as the tick left it: a negative seconds value means
// the clock reads a time before birth. Never fails.
DisplayTexts buildtexts(const AgeState& state, const TimeOfAge& time);

// Windows-1252 to UTF-8. The five bytes that code page leaves undefined
// become U+FFFD.
std::string to_utf8(std::string_view windows1252);

}  // namespace kelvaron
