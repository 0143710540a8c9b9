// Test helper: a local clock reading written as its parts.
#pragma once

#include <string>

#include "age/datetime.h"

namespace kelvaron::test {

struct Reading {
  int year, month, day, hour, minute, second, millisecond;
  double value() const { return encode_reading(year, month, day, hour, minute, second, millisecond); }
};

inline std::string to_string(const Reading& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", r.year, r.month, r.day, r.hour, r.minute,
                r.second, r.millisecond);
  return text;
}

}  // namespace kelvaron::test
