// Fuzz target: the input is split into lines by kelvaron-replay's own
// read_line, and each line goes the tool's way: parse_line, then for a
// reading encode_reading, updateage on the one age of the run, buildtexts and
// to_utf8. After every step the promises of the headers are checked against
// whole-number reckoning done here apart from the code under test.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "tests/fuzz/harness.h"
#include "tools/input_lines.h"
#include "tools/reading_parser.h"

namespace kelvaron {
namespace {

using replay::ClockReading;

constexpr std::int64_t ms_per_day = milliseconds_per_day;
constexpr std::int32_t birth_serial = 38'931;                     // 2006-08-02
constexpr std::int64_t birth_ms_of_day = (14 * 60 + 2) * 60'000;  // 14:02:00.000

// The line being checked, named when a promise is broken.
std::string_view current_line;

void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "replay fuzz: broken: %s\n  on the line %s\n", promise, replay::quoted(current_line).c_str());
  std::abort();
}

// The code points of `text`, or nothing unless it is well-formed UTF-8: no
// overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<std::u32string> decode_utf8(std::string_view text) {
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by sequence length
  std::u32string codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || length > text.size() - i) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (byte & 0x3F);
    }
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    codes += code;
    i += length;
  }
  return codes;
}

bool is_printable_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// to_utf8 gives one code point a byte: ASCII and 0xA0 to 0xFF as themselves,
// 0x80 to 0x9F as a character past Latin-1 or U+FFFD.
void check_to_utf8(std::string_view windows1252) {
  const std::optional<std::u32string> codes = decode_utf8(to_utf8(windows1252));
  require(codes.has_value(), "to_utf8 gives well-formed UTF-8");
  require(codes->size() == windows1252.size(), "to_utf8 gives one code point a byte");
  for (std::size_t i = 0; i < codes->size(); ++i) {
    const auto byte = static_cast<unsigned char>(windows1252[i]);
    const char32_t code = (*codes)[i];
    require(byte >= 0x80 && byte <= 0x9F ? code > 0xFF : code == byte, "to_utf8 maps each byte to its character");
  }
}

// quoted: printable, the first 40 bytes recoverable from the escapes, and
// the number of bytes left out after the closing quote.
void check_quoted(std::string_view text) {
  const std::string quoted = replay::quoted(text);
  require(is_printable_ascii(quoted), "quoted text is printable ASCII");
  const std::size_t shown = std::min<std::size_t>(text.size(), 40);
  const std::string tail = text.size() > shown ? " and " + std::to_string(text.size() - shown) + " more bytes" : "";
  require(quoted.size() >= 2 + tail.size() && quoted.front() == '"' && quoted.ends_with("\"" + tail),
          "quoted text is in quotes, followed by the count of bytes left out");
  std::string unescaped;
  for (std::size_t i = 1; i + 1 + tail.size() < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      unescaped += quoted[i];
    } else if (quoted[++i] == 'x') {
      unescaped += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      unescaped += quoted[i] == 't' ? '\t' : quoted[i] == 'r' ? '\r' : quoted[i];
    }
  }
  require(unescaped == text.substr(0, shown), "quoted text escapes the first 40 bytes and no others");
}

int last_day_of_month(int y, int m) {
  constexpr int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return length[m - 1] + (m == 2 && leap ? 1 : 0);
}

// What the input language makes of `line`, read here by hand: the reading
// when it is one; `fresh`, a skipped line or a malformed one otherwise.
replay::ParsedLine expected_parse(std::string_view line) {
  if (line.find('\0') != std::string_view::npos || !decode_utf8(line)) return replay::MalformedLine{};
  if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') return replay::SkippedLine{};
  if (line == "fresh") return replay::FreshStart{};

  constexpr std::string_view shape = "0000-00-00 00:00:00.000";  // 0 stands for a digit
  if (line.size() != 19 && line.size() != 23) return replay::MalformedLine{};
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (shape[i] == '0' ? !is_digit(line[i]) : line[i] != shape[i]) return replay::MalformedLine{};
  }
  const auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = 10 * value + (line[i] - '0');
    return value;
  };
  const ClockReading r{number(0, 4),
                       number(5, 2),
                       number(8, 2),
                       number(11, 2),
                       number(14, 2),
                       number(17, 2),
                       line.size() == 23 ? number(20, 3) : 0};
  const bool good = r.year >= 1 && r.month >= 1 && r.month <= 12 && r.day >= 1 &&
                    r.day <= last_day_of_month(r.year, r.month) && r.hour <= 23 && r.minute <= 59 && r.second <= 59;
  if (!good) return replay::MalformedLine{};
  return r;
}

bool same(const ClockReading& a, const ClockReading& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second && a.millisecond == b.millisecond;
}

std::optional<ClockReading> check_parse(std::string_view line) {
  const replay::ParsedLine parsed = replay::parse_line(line);
  const replay::ParsedLine expected = expected_parse(line);
  require(parsed.index() == expected.index(), "parse_line classifies the line as the input language says");
  if (const auto* malformed = std::get_if<replay::MalformedLine>(&parsed)) {
    const std::string& message = malformed->message;
    require(!message.empty() && is_printable_ascii(message) && !message.ends_with('.'),
            "a malformed line gets one printable sentence without a full stop");
  }
  const auto* reading = std::get_if<ClockReading>(&parsed);
  if (reading == nullptr) return std::nullopt;
  require(same(*reading, std::get<ClockReading>(expected)), "a reading holds the parts as written");
  const std::string written = replay::to_string(*reading);
  require(written == line || written == std::string(line) + ".000", "to_string writes the reading back as given");
  return *reading;
}

std::int64_t ms_of_day(const ClockReading& r) {
  return ((r.hour * 60LL + r.minute) * 60 + r.second) * 1000 + r.millisecond;
}

// Milliseconds from the birth instant to `r`, whose day serial is `serial`.
std::int64_t elapsed_ms(const ClockReading& r, std::int32_t serial) {
  return (serial - birth_serial) * ms_per_day + ms_of_day(r) - birth_ms_of_day;
}

// From day 2^19 on (the year 3335) a date-time value's fraction is coarser
// than the birth instant's, and a reading at exactly 14:02:00.000 can come
// out a hair short of its whole day or month; one millisecond off it cannot.
// The month stepping goes one boundary past the reading, up to 31 days on,
// and brings that boundary's hair back with it.
bool within_a_hair(const ClockReading& r, std::int32_t serial) {
  return ms_of_day(r) == birth_ms_of_day && serial + 31 >= (1 << 19);
}

// The calendar figures a recalculation at `r` gives, in whole numbers: a
// month is complete at the 2nd, 14:02:00.000 (every month has a 2nd), and a
// birthday is reached at the midnight that begins 2 August.
struct ExactFigures {
  std::int32_t daycount, monthcount, days, birthdaynumber, isbirthday;
};
ExactFigures exact_figures(const ClockReading& r, std::int32_t serial) {
  const bool month_complete = r.day > 2 || (r.day == 2 && ms_of_day(r) >= birth_ms_of_day);
  int boundary_year = r.year, boundary_month = r.month;
  if (!month_complete && --boundary_month == 0) {
    boundary_month = 12;
    --boundary_year;
  }
  const std::int64_t since_boundary =
      (serial - encode_date(boundary_year, boundary_month, 2)) * ms_per_day + ms_of_day(r) - birth_ms_of_day;
  const bool birthday_reached = r.month > 8 || (r.month == 8 && r.day >= 2);
  return {static_cast<std::int32_t>(elapsed_ms(r, serial) / ms_per_day),
          (r.year - 2006) * 12 + (r.month - 8) - (month_complete ? 0 : 1),
          static_cast<std::int32_t>(since_boundary / ms_per_day),
          std::max(1, r.year - 2006 - (birthday_reached ? 0 : 1)),
          r.month == 8 && r.day == 2 && r.year >= 2007 ? 1 : 0};
}

struct CalendarFigures {
  double cursor;
  std::int32_t isbirthday, monthcount, years, months, days, weeks, weekdays, daycount, birthdaynumber;
  friend bool operator==(const CalendarFigures&, const CalendarFigures&) = default;
};
CalendarFigures calendar_figures(const AgeState& s) {
  return {s.cursor, s.isbirthday, s.monthcount, s.years,    s.months,
          s.days,   s.weeks,      s.weekdays,   s.daycount, s.birthdaynumber};
}

void check_recalculated(const AgeState& s, const ClockReading& r, std::int32_t serial) {
  require(s.months >= 0 && s.months <= 11, "months in [0, 11]");
  require(s.days >= 0 && s.days <= 30, "days in [0, 30]");
  require(s.weekdays >= 0 && s.weekdays <= 6, "weekdays in [0, 6]");
  require(s.years >= 0 && s.weeks >= 0, "years and weeks not negative");
  require(s.monthcount == 12 * s.years + s.months, "monthcount = 12 years + months");
  require(7 * s.weeks + s.weekdays == s.daycount, "7 weeks + weekdays = daycount");
  require(s.birthdaynumber >= 1, "birthdaynumber at least 1");
  require(s.isbirthday == 0 || s.isbirthday == 1, "isbirthday 0 or 1");

  const ExactFigures exact = exact_figures(r, serial);
  require(s.birthdaynumber == exact.birthdaynumber, "birthdaynumber is the latest birthday reached, at least 1");
  require(s.isbirthday == exact.isbirthday, "isbirthday exactly on the calendar day of a birthday");
  if (within_a_hair(r, serial)) return;
  require(s.daycount == exact.daycount, "daycount is the whole days elapsed");
  require(s.monthcount == exact.monthcount, "monthcount is the whole months elapsed");
  require(s.days == exact.days, "days are the whole days since the last month boundary");
}

// The split of the time beyond the whole days: each part truncated, so the
// parts together may come out one second short of the exact seconds.
void check_time_split(const TimeOfAge& t, const AgeState& s, const ClockReading& r, std::int32_t serial) {
  require(std::abs(t.hours) <= 23 && std::abs(t.minutes) <= 59 && std::abs(t.seconds) <= 59,
          "hours, minutes and seconds within a day");
  const std::int64_t elapsed = elapsed_ms(r, serial);
  const int sign = elapsed < 0 ? -1 : 1;
  require(sign * t.hours >= 0 && sign * t.minutes >= 0 && sign * t.seconds >= 0,
          "hours, minutes and seconds zero or negative exactly before the birth");
  const std::int64_t exact = sign * (elapsed % ms_per_day / 1000);
  const std::int64_t split = sign * (3600LL * t.hours + 60LL * t.minutes + t.seconds);
  const bool hair_short_of_a_day = within_a_hair(r, serial) && split == 86'399;
  require((split <= exact && split >= exact - 1) || hair_short_of_a_day, "the split is the seconds of the day of age");
  require(truncate(s.workdiff) == t.seconds, "workdiff is the seconds value with its fraction");
  require(s.workdiff >= 0 || s.nowtime < s.birthtime, "a negative seconds value only before the birth");
}

void check_texts(const DisplayTexts& texts, const AgeState& s) {
  for (const std::string* text :
       {&texts.yearstext, &texts.clocktext, &texts.weekstext, &texts.greetingtext, &texts.shorttext}) {
    require(std::all_of(text->begin(), text->end(),
                        [](char c) { return (c >= 0x20 && c < 0x7F) || static_cast<unsigned char>(c) == 0xFC; }),
            "texts are printable, with ü as the one byte past ASCII");
    check_to_utf8(*text);
  }
  require(texts.yearstext != "Uhr stellen!" || s.nowtime < s.birthtime, "the warning only before the birth");
  require(texts.greetingtext.empty() == (s.isbirthday == 0), "the greeting exactly on a birthday");
  require(texts.weekstext.empty() || (s.years == 0 && s.months < 5), "weeks only during the first five months");
}

// One tick as kelvaron-replay makes it; after a calendar range error, as in
// the tool, no texts are built and the age goes on from where it stopped.
void tick(AgeState& state, const ClockReading& r) {
  const double value = encode_reading(r.year, r.month, r.day, r.hour, r.minute, r.second, r.millisecond);
  const std::int32_t serial = encode_date(r.year, r.month, r.day);
  require(decode_date(serial) == (CalendarDate{r.year, r.month, r.day}), "decode_date undoes encode_date");
  // A plain sum, also before 1899-12-30, where the serial is negative.
  require(std::abs((value - serial) * static_cast<double>(ms_per_day) - static_cast<double>(ms_of_day(r))) < 0.1,
          "encode_reading is the day serial + the milliseconds of the day / 86,400,000");

  const double elapsed = value - state.birthtime;
  const bool recalculates = elapsed > 0 && truncate(elapsed) != state.daycount;
  const bool past_the_calendar = value >= encode_date(9999, 8, 2);
  const CalendarFigures before = calendar_figures(state);
  std::optional<TimeOfAge> time;
  try {
    time = updateage(state, value);
  } catch (const EncodeError&) {
  }
  require(state.nowtime == value, "nowtime is the reading");
  // A fresh age has daycount 0 and recalculates on every reading past its
  // first day, so there the error comes exactly from 9999-08-02 00:00 on.
  require(time.has_value() == !(recalculates && past_the_calendar),
          "the calendar range error exactly when a recalculation reaches 9999-08-02");
  if (!time) {
    require(state.daycount == truncate(elapsed) && 7 * state.weeks + state.weekdays == state.daycount &&
                state.weekdays >= 0 && state.weekdays <= 6,
            "daycount, weeks and weekdays written before the calendar range error");
    return;
  }
  if (recalculates) {
    check_recalculated(state, r, serial);
  } else {
    require(calendar_figures(state) == before, "the calendar figures kept between recalculations");
  }
  check_time_split(*time, state, r, serial);

  check_texts(buildtexts(state, *time), state);
}

AgeState fresh_state() { return AgeState{.birthtime = birth_instant()}; }

// What read_line promises for the raw line `raw`, read up to its '\n' or
// the end of the input: a '\r' before the line end belongs to the line end
// unless the line is too long to be kept whole, and a longer line is cut
// after line_limit + 1 bytes and flagged.
void check_read_line(const replay::InputLine& line, std::string_view raw) {
  if (raw.size() <= replay::line_limit + 1 && raw.ends_with('\r')) raw.remove_suffix(1);
  require(line.overlong == (raw.size() > replay::line_limit), "a line is overlong exactly past line_limit bytes");
  require(line.text == raw.substr(0, replay::line_limit + 1), "read_line keeps the line's bytes, cut after the limit");
}

}  // namespace
}  // namespace kelvaron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaron;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  AgeState state = fresh_state();
  std::size_t next = 0;  // the input's next unread byte
  const auto next_byte = [&]() -> int { return next < input.size() ? static_cast<unsigned char>(input[next++]) : EOF; };
  for (std::size_t start = 0;; start = next) {
    const std::optional<replay::InputLine> read = replay::read_line(next_byte);
    if (!read) break;
    const std::string_view line = read->text;
    current_line = line;
    check_read_line(*read, input.substr(start, std::min(input.find('\n', start), input.size()) - start));

    check_to_utf8(line);
    check_quoted(line);
    if (read->overlong) continue;  // the tool refuses it unread
    const std::optional<replay::ClockReading> reading = check_parse(line);
    if (reading) {
      tick(state, *reading);
    } else if (line == "fresh") {
      state = fresh_state();
    }
  }
  require(next == input.size(), "read_line reads the whole input");
  return 0;
}
