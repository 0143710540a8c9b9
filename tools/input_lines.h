// How kelvaron-replay splits its input into lines; the fuzz target reads
// its input with the same function.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "tools/reading_parser.h"

namespace kelvaron::replay {

// One line of input, without its line end.
struct InputLine {
  std::string text;       // at most line_limit + 1 bytes; the rest of a longer line is dropped
  bool overlong = false;  // more than line_limit bytes before the line end
};

// Reads the next line, ended by '\n', by "\r\n" or by the end of the input;
// `next_byte()` gives the input's next byte as an unsigned char, or EOF.
// Returns nothing once the input is exhausted.
template <class NextByte>
std::optional<InputLine> read_line(NextByte next_byte) {
  InputLine line;
  std::size_t length = 0;
  int c = next_byte();
  if (c == EOF) return std::nullopt;
  for (; c != EOF && c != '\n'; c = next_byte()) {
    ++length;
    if (line.text.size() <= line_limit) line.text += static_cast<char>(c);
  }
  // Only a '\r' that really is the last byte belongs to the line end.
  if (length == line.text.size() && !line.text.empty() && line.text.back() == '\r') {
    line.text.pop_back();
    --length;
  }
  line.overlong = length > line_limit;
  return line;
}

}  // namespace kelvaron::replay
