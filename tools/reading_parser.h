// The input language of kelvaron-replay: one local clock reading, `fresh`, a
// comment or a blank line per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace kelvaron::replay {

// Longest line kept, in bytes, not counting the line end. A reading needs 23.
inline constexpr std::size_t line_limit = 1024;

// A local clock reading as written, every part within its calendar range.
struct ClockReading {
  int year, month, day, hour, minute, second, millisecond;
};

// Blank line (nothing but blanks) or comment (`#` in the first column).
struct SkippedLine {};

// The word `fresh`: start over as if the program had been restarted.
struct FreshStart {};

// What is wrong with the line, in one sentence without a full stop.
struct MalformedLine {
  std::string message;
};

using ParsedLine = std::variant<SkippedLine, FreshStart, ClockReading, MalformedLine>;

// Classifies one line, given without its line end ("\n" or "\r\n").
// A reading is `YYYY-MM-DD HH:MM:SS` with an optional `.mmm`, nothing before
// or after it; the date must exist in the years 0001 to 9999. Every line,
// comments included, must be UTF-8 text without NUL bytes. The caller
// enforces line_limit.
ParsedLine parse_line(std::string_view line);

// `reading` as YYYY-MM-DD HH:MM:SS.mmm, always with the milliseconds.
std::string to_string(const ClockReading& reading);

// `text` in double quotes, safe to print on a terminal: quote and backslash
// are escaped, tab and carriage return as \t and \r, every other byte
// outside printable ASCII as \xHH. Past 40 bytes the text is cut and the
// number of bytes left out follows the closing quote.
std::string quoted(std::string_view text);

}  // namespace kelvaron::replay
