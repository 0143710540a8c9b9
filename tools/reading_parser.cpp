#include "tools/reading_parser.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>

#include "age/datetime.h"

namespace kelvaron::replay {
namespace {

using ViewMatch = std::match_results<std::string_view::const_iterator>;

constexpr std::string_view reading_form = "YYYY-MM-DD HH:MM:SS[.mmm]";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The serialiser validates strictly (no overlong forms, no surrogates,
// nothing past U+10FFFF) and throws on the first bad byte.
bool is_utf8(std::string_view text) {
  try {
    static_cast<void>(nlohmann::json(text).dump());
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// Group n of `match` read as a decimal number, 0 for a group left out; the
// pattern admits digits only.
int number(const ViewMatch& match, std::size_t n) {
  int value = 0;
  if (!match[n].matched) return value;
  std::from_chars(&*match[n].first, &*match[n].first + match.length(n), value);
  return value;
}

// Asks the reckoning itself, so that the tool accepts exactly the dates the
// clock can encode.
bool date_exists(const ClockReading& r) {
  try {
    static_cast<void>(encode_date(r.year, r.month, r.day));
    return true;
  } catch (const EncodeError&) {
    return false;
  }
}

MalformedLine out_of_range(std::string_view part, const ViewMatch& match, std::size_t n) {
  return {std::string(part) + " out of range: " + match.str(n)};
}

ParsedLine parse_reading(std::string_view line) {
  // The lookahead refuses a reading that runs on into more digits or a
  // fraction other than three digits, so "09:41:07.5" is no reading at all
  // rather than a good reading followed by stray text.
  static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})(?:\.(\d{3}))?(?![.\d]))");
  ViewMatch match;
  if (!std::regex_search(line.begin(), line.end(), match, pattern, std::regex_constants::match_continuous))
    return MalformedLine{"not a reading " + std::string(reading_form) + ": " + quoted(line)};
  if (match.suffix().length() > 0)
    return MalformedLine{"unexpected text after the reading: " + quoted({match.suffix().first, line.end()})};

  const ClockReading reading{number(match, 1), number(match, 2), number(match, 3), number(match, 4),
                             number(match, 5), number(match, 6), number(match, 7)};
  if (reading.year < 1) return MalformedLine{"year " + match.str(1) + " is outside 0001 to 9999"};
  if (reading.month < 1 || reading.month > 12) return out_of_range("month", match, 2);
  if (reading.day < 1 || reading.day > 31) return out_of_range("day", match, 3);
  if (!date_exists(reading)) return MalformedLine{"no such date: " + std::string(&*match[1].first, 10)};
  if (reading.hour > 23) return out_of_range("hour", match, 4);
  if (reading.minute > 59) return out_of_range("minute", match, 5);
  if (reading.second > 59) return out_of_range("second", match, 6);
  return reading;
}

}  // namespace

ParsedLine parse_line(std::string_view line) {
  if (const auto nul = line.find('\0'); nul != std::string_view::npos)
    return MalformedLine{"NUL byte at column " + std::to_string(nul + 1)};
  if (!is_utf8(line)) return MalformedLine{"not UTF-8 text: " + quoted(line)};
  if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') return SkippedLine{};
  if (is_blank(line.front())) return MalformedLine{"leading blank"};
  if (is_blank(line.back())) return MalformedLine{"trailing blank"};
  if (line == "fresh") return FreshStart{};
  return parse_reading(line);
}

std::string to_string(const ClockReading& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", r.year, r.month, r.day, r.hour, r.minute,
                r.second, r.millisecond);
  return text;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string out = "\"";
  for (const char c : text.substr(0, shown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  if (text.size() > shown) out += " and " + std::to_string(text.size() - shown) + " more bytes";
  return out;
}

}  // namespace kelvaron::replay
