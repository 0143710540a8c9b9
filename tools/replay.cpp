// kelvaron-replay: answers local clock readings on stdin with what the clock
// window would show at each of them, one JSON object a line.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "tools/input_lines.h"
#include "tools/reading_parser.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using kelvaron::replay::ClockReading;
using kelvaron::replay::line_limit;

constexpr std::string_view program = "kelvaron-replay";

constexpr std::string_view usage = R"(Usage: kelvaron-replay [--help]

Reads local clock readings from standard input, one a line, and answers each
on standard output with what the clock shows at that instant: one JSON object
a line, in the order of the readings.

  YYYY-MM-DD HH:MM:SS[.mmm]  a reading (without .mmm it means .000); all
                             readings tick one continuing age, as the
                             running program would
  fresh                      start over as if the program had been restarted
  # ...                      a comment; blank lines are skipped as well

An answer holds the reading, the calendar figures (daycount, monthcount,
years, months, days, weeks, weekdays, birthdaynumber, isbirthday), the clock
figures (hours, minutes, seconds), the seconds value workdiff and the five
texts (yearstext, clocktext, weekstext, greetingtext, shorttext). A reading the
calendar cannot reckon is answered with {"reading": ..., "error": ...} and the
age goes on from where it stopped.

Every line must be UTF-8 text of at most 1024 bytes without NUL bytes; a
Windows line end is accepted. A malformed line gets no answer but a message
on standard error naming its line number, and makes the exit status 1.
)";

// One JSON object on one line: {"key": value, "key": value}. The library
// writes each key and value (UTF-8 as it is, not as \u escapes), apart from
// the number that must read back exactly.
class JsonLine {
 public:
  JsonLine& add(std::string_view key, const nlohmann::json& value) {
    return add_text(key, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }

  // The shortest number text that reads back as exactly `value`. The
  // library's writer reads back exactly too, but for about one value in a
  // thousand it spends 17 digits where 16 suffice (36.000000298954546 for
  // 36.00000029895455), so the standard library's shortest form is used.
  JsonLine& add_shortest(std::string_view key, double value) {
    if (!std::isfinite(value)) return add(key, value);  // null; JSON has no infinity
    char number[32];
    const char* const end = std::to_chars(std::begin(number), std::end(number), value).ptr;
    return add_text(key, {number, end});
  }

  std::string str() const { return text_ + "}"; }

 private:
  JsonLine& add_text(std::string_view key, std::string_view value_text) {
    if (text_.size() > 1) text_ += ", ";
    text_.append(nlohmann::json(key).dump()).append(": ").append(value_text);
    return *this;
  }

  std::string text_ = "{";
};

kelvaron::AgeState fresh_state() { return kelvaron::AgeState{.birthtime = kelvaron::birth_instant()}; }

// One tick of `state` at `reading` and its answer line.
std::string tick(kelvaron::AgeState& state, const ClockReading& reading) {
  JsonLine answer;
  answer.add("reading", kelvaron::replay::to_string(reading));
  try {
    const double value = kelvaron::encode_reading(reading.year, reading.month, reading.day, reading.hour,
                                                  reading.minute, reading.second, reading.millisecond);
    const kelvaron::TimeOfAge time = kelvaron::updateage(state, value);
    const kelvaron::DisplayTexts texts = kelvaron::buildtexts(state, time);
    answer.add("daycount", state.daycount)
        .add("monthcount", state.monthcount)
        .add("years", state.years)
        .add("months", state.months)
        .add("days", state.days)
        .add("weeks", state.weeks)
        .add("weekdays", state.weekdays)
        .add("birthdaynumber", state.birthdaynumber)
        .add("isbirthday", state.isbirthday)
        .add("hours", time.hours)
        .add("minutes", time.minutes)
        .add("seconds", time.seconds)
        .add_shortest("workdiff", state.workdiff)
        .add("yearstext", kelvaron::to_utf8(texts.yearstext))
        .add("clocktext", kelvaron::to_utf8(texts.clocktext))
        .add("weekstext", kelvaron::to_utf8(texts.weekstext))
        .add("greetingtext", kelvaron::to_utf8(texts.greetingtext))
        .add("shorttext", kelvaron::to_utf8(texts.shorttext));
  } catch (const kelvaron::EncodeError& error) {
    answer.add("error", error.what());
  }
  return answer.str();
}

void complain(std::size_t line_number, std::string_view message) {
  std::cerr << program << ": line " << line_number << ": " << message << '\n';
}

// Replays all of `input`; returns the exit status.
int replay(std::FILE* input) {
  kelvaron::AgeState state = fresh_state();
  bool all_good = true;
  std::size_t line_number = 0;
  while (const std::optional<kelvaron::replay::InputLine> line =
             kelvaron::replay::read_line([input] { return std::getc(input); })) {
    ++line_number;
    if (line->overlong) {
      complain(line_number, "line longer than " + std::to_string(line_limit) + " bytes");
      all_good = false;
      continue;
    }
    std::visit(
        [&](const auto& parsed) {
          using Kind = std::decay_t<decltype(parsed)>;
          if constexpr (std::is_same_v<Kind, kelvaron::replay::FreshStart>) {
            state = fresh_state();
          } else if constexpr (std::is_same_v<Kind, ClockReading>) {
            // Flushed at once so that someone typing readings sees each answer.
            std::cout << tick(state, parsed) << std::endl;
          } else if constexpr (std::is_same_v<Kind, kelvaron::replay::MalformedLine>) {
            complain(line_number, parsed.message);
            all_good = false;
          }
        },
        kelvaron::replay::parse_line(line->text));
  }
  if (std::ferror(input)) {
    std::cerr << program << ": cannot read the input\n";
    return 1;
  }
  if (!std::cout.flush()) {
    std::cerr << program << ": cannot write the answers\n";
    return 1;
  }
  return all_good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes in and out as they are, so the answers equal those of the Linux
  // tool: no "\r\n" written for "\n", no "\r" dropped and no end of input
  // at a Ctrl-Z.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
#endif
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument != "--help") {
      std::cerr << program << ": unknown argument " << kelvaron::replay::quoted(argument) << " (try --help)\n";
      return 2;
    }
    help = true;
  }
  if (help) {
    std::cout << usage;
    return std::cout.flush() ? 0 : 1;
  }
  return replay(stdin);
}
