// Runs the built kelvaron-replay as a process: input on stdin, answers and
// messages captured from stdout and stderr, and the exit status.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "tests/support/process.h"

namespace kelvaron {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

using test::Outcome;

Outcome run_replay(std::string_view input, const std::vector<std::string>& arguments = {}) {
  return test::run_process(KELVARON_REPLAY, input, arguments);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> keys_of(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& member : object.items()) keys.push_back(member.key());
  return keys;
}

const std::vector<std::string> answer_keys = {"reading",   "daycount",  "monthcount",   "years",          "months",
                                              "days",      "weeks",     "weekdays",     "birthdaynumber", "isbirthday",
                                              "hours",     "minutes",   "seconds",      "workdiff",       "yearstext",
                                              "clocktext", "weekstext", "greetingtext", "shorttext"};

// The answers the library itself gives for `lines` ticked in order on one
// state; `fresh` starts over. Every reading is written with milliseconds.
std::vector<json> library_answers(const std::vector<std::string_view>& lines) {
  std::vector<json> answers;
  AgeState state{.birthtime = birth_instant()};
  for (const std::string_view line : lines) {
    if (line == "fresh") {
      state = AgeState{.birthtime = birth_instant()};
      continue;
    }
    int y = 0, m = 0, d = 0, h = 0, min = 0, s = 0, ms = 0;
    EXPECT_EQ(std::sscanf(std::string(line).c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &m, &d, &h, &min, &s, &ms), 7);
    json answer = {{"reading", line}};
    try {
      const TimeOfAge time = updateage(state, encode_reading(y, m, d, h, min, s, ms));
      const DisplayTexts texts = buildtexts(state, time);
      answer.update({{"daycount", state.daycount},
                     {"monthcount", state.monthcount},
                     {"years", state.years},
                     {"months", state.months},
                     {"days", state.days},
                     {"weeks", state.weeks},
                     {"weekdays", state.weekdays},
                     {"birthdaynumber", state.birthdaynumber},
                     {"isbirthday", state.isbirthday},
                     {"hours", time.hours},
                     {"minutes", time.minutes},
                     {"seconds", time.seconds},
                     {"workdiff", state.workdiff},
                     {"yearstext", to_utf8(texts.yearstext)},
                     {"clocktext", to_utf8(texts.clocktext)},
                     {"weekstext", to_utf8(texts.weekstext)},
                     {"greetingtext", to_utf8(texts.greetingtext)},
                     {"shorttext", to_utf8(texts.shorttext)}});
    } catch (const EncodeError& error) {
      answer["error"] = error.what();
    }
    answers.push_back(answer);
  }
  return answers;
}

std::string join_lines(const std::vector<std::string_view>& lines) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append("\n");
  return text;
}

// The workdiff number exactly as written in the raw answer line.
std::string workdiff_text(const std::string& line) {
  constexpr std::string_view key = "\"workdiff\": ";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return {};
  const std::size_t begin = start + key.size();
  return line.substr(begin, line.find(',', begin) - begin);
}

// Whether no decimal with fewer significant digits than `number` reads back
// as `value`: it suffices to try `value` correctly rounded to one digit fewer.
bool is_shortest(const std::string& number, double value) {
  std::string digits;
  for (const char c : number.substr(0, number.find_first_of("eE")))
    if (c >= '0' && c <= '9') digits += c;
  digits.erase(0, digits.find_first_not_of('0'));
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.size() <= 1) return true;
  char shorter[40];
  std::snprintf(shorter, sizeof shorter, "%.*e", static_cast<int>(digits.size()) - 2, value);
  return std::strtod(shorter, nullptr) != value;
}

// Each answer line: keys in order, every value as the library gives it, and
// workdiff written as the shortest text that reads back as the same double.
void expect_answers_as_the_library_gives(const std::vector<std::string_view>& input, const Outcome& run) {
  const std::vector<json> expected = library_answers(input);
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), expected.size()) << run.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const ordered_json answer = ordered_json::parse(lines[i]);
    if (expected[i].contains("error")) {
      EXPECT_EQ(keys_of(answer), (std::vector<std::string>{"reading", "error"}));
    } else {
      EXPECT_EQ(keys_of(answer), answer_keys);
      const std::string number = workdiff_text(lines[i]);
      const double workdiff = expected[i]["workdiff"].get<double>();
      EXPECT_EQ(std::strtod(number.c_str(), nullptr), workdiff) << number;
      EXPECT_TRUE(is_shortest(number, workdiff)) << number;
    }
    EXPECT_EQ(json::parse(lines[i]), expected[i]);
  }
}

TEST(Replay, FreshStartsOverAndAnswersAsTheLibrary) {
  const std::vector<std::string_view> input = {
      "2024-05-17 09:41:07.000",
      "2006-08-01 09:00:00.500",  // the clock set back: a warning over the stale figures
      "fresh",
      "2006-08-01 09:00:00.500",  // the same reading on a fresh start: no figures yet
      "2007-08-02 10:00:00.000",  // birthday morning
      "2024-05-17 00:13:36.000",  // a workdiff the library's own writer spends 17 digits on
  };
  const Outcome run = run_replay(join_lines(input));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  expect_answers_as_the_library_gives(input, run);

  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].starts_with(
      R"({"reading": "2024-05-17 09:41:07.000", "daycount": 6497, "monthcount": 213, "years": 17, "months": 9, )"))
      << lines[0];
  EXPECT_TRUE(lines[0].ends_with(
      R"("yearstext": "17 Jahre,  9 Monate, 14 Tage ", "clocktext": "19 Stunden, 39 Minuten, 7 Sekunden ", )"
      R"("weekstext": "", "greetingtext": "", "shorttext": "17J 9M 14T 19h 39m "})"))
      << lines[0];

  const json stale = json::parse(lines[1]);
  EXPECT_EQ(stale["yearstext"], "Uhr stellen!");
  EXPECT_EQ(stale["clocktext"], "-5 Stunden, -1 Minuten, -59 Sekunden ");
  EXPECT_EQ(stale["shorttext"], "17J 9M 14T -5h -1m ");
  EXPECT_EQ((std::vector<int>{stale["years"], stale["months"], stale["days"]}), (std::vector<int>{17, 9, 14}));

  const json restarted = json::parse(lines[2]);
  for (const char* figure :
       {"daycount", "monthcount", "years", "months", "days", "weeks", "weekdays", "birthdaynumber", "isbirthday"}) {
    EXPECT_EQ(restarted[figure], 0) << figure;
  }
  EXPECT_EQ(restarted["yearstext"], "Uhr stellen!");
  EXPECT_EQ(restarted["shorttext"], "0T -5h -1m ");

  // The greeting's ü as the two UTF-8 bytes, not as an escape.
  EXPECT_NE(lines[3].find("\"greetingtext\": \"Herzlichen Gl\xC3\xBC"
                          "ckwunsch zum 1. Geburtstag!  \""),
            std::string::npos)
      << lines[3];
  EXPECT_EQ(lines[3].find("\\u"), std::string::npos) << lines[3];
  EXPECT_EQ(json::parse(lines[3])["isbirthday"], 1);

  EXPECT_EQ(workdiff_text(lines[4]), "36.00000029895455");
}

// From 9999-08-02 on the calendar runs out: that tick answers with the error,
// and the run goes on with the state the failed tick left.
TEST(Replay, ErrorTickIsAnsweredAndTheRunGoesOn) {
  const std::vector<std::string_view> input = {"9999-08-02 00:00:00.000", "9999-08-02 00:00:01.000",
                                               "2024-05-17 09:41:07.000"};
  const Outcome run = run_replay(join_lines(input));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  expect_answers_as_the_library_gives(input, run);
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            R"({"reading": "9999-08-02 00:00:00.000", "error": "Ungültiges Argument zum Codieren des Datums"})");
  EXPECT_EQ(json::parse(lines[1])["years"], 7992);
  EXPECT_EQ(json::parse(lines[2])["years"], 17);
}

// Bad lines between good ones: one message each, naming its line, and the
// good lines still answered in order.
TEST(Replay, MalformedLinesAreReportedAndSkipped) {
  struct BadLine {
    std::string line;  // written to the input with "\n" after it
    std::string mention;
  };
  const BadLine bad_lines[] = {
      {"2024-05-17T09:41", R"(not a reading YYYY-MM-DD HH:MM:SS[.mmm]: "2024-05-17T09:41")"},
      {"Fresh", R"(not a reading YYYY-MM-DD HH:MM:SS[.mmm]: "Fresh")"},
      {"2024-05-17 09:41:07.5", "not a reading"},
      {"2024-05-17 09:41:07.5000", "not a reading"},
      {"2024-05-17 9:41:07", "not a reading"},
      {"2023-02-30 12:00:00", "no such date: 2023-02-30"},
      {"2100-02-29 12:00:00", "no such date: 2100-02-29"},
      {"2024-13-01 00:00:00", "month out of range: 13"},
      {"2024-05-00 00:00:00", "day out of range: 00"},
      {"2024-01-32 00:00:00", "day out of range: 32"},
      {"2024-05-17 24:00:00", "hour out of range: 24"},
      {"2024-05-17 09:60:00", "minute out of range: 60"},
      {"2024-05-17 09:41:60", "second out of range: 60"},
      {"0000-01-01 00:00:00", "year 0000 is outside 0001 to 9999"},
      {" 2024-05-17 09:41:07", "leading blank"},
      {"2024-05-17 09:41:07\t", "trailing blank"},
      {"fresh ", "trailing blank"},
      {"2024-05-17 09:41:07.000Z", R"(unexpected text after the reading: "Z")"},
      {"2024-05-17 09:41:07\x1B[2J", R"(unexpected text after the reading: "\x1B[2J")"},
      {"2024-05-17 09:41:07\r\r", R"(unexpected text after the reading: "\r")"},  // one \r is the line end
      {std::string("2024-05-17\0 09:41:07", 20), "NUL byte at column 11"},
      {"\xFF"
       "2024-05-17 09:41:07",
       R"(not UTF-8 text: "\xFF2024)"},
      {"# \xED\xA0\x80", "not UTF-8 text"},  // a surrogate, even in a comment
      {std::string(2000, 'x'), "line longer than 1024 bytes"},
      {std::string("#").append(1024, 'x'), "line longer than 1024 bytes"},
      {std::string(100, 'y'), R"(: "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy" and 60 more bytes)"},
  };

  // Skipped lines first, at the edge of the length limit and with Windows line ends.
  // Strings are built by appending: g++ 12 at -O3 takes `"literal" + std::string&&`
  // for an overlapping copy (a false -Wrestrict).
  std::string input = std::string("# readings\n\n   \r\n#").append(1023, 'x').append("\r\n");
  int line_number = 4;
  std::vector<std::string> expected_messages, expected_readings;
  for (std::size_t i = 0; i < std::size(bad_lines); ++i) {
    input += bad_lines[i].line + "\n";
    expected_messages.push_back(
        std::string("kelvaron-replay: line ").append(std::to_string(++line_number)).append(": "));
    char good[48];
    std::snprintf(good, sizeof good, "2024-05-17 09:41:07.%03zu", i);
    input += std::string(good) + (i % 2 == 0 ? "\r\n" : "\n");
    expected_readings.push_back(good);
    ++line_number;
  }
  input += "2024-05-17 09:41:08";  // the last line, without a line end
  expected_readings.push_back("2024-05-17 09:41:08.000");

  const Outcome run = run_replay(input);
  EXPECT_EQ(run.exit_status, 1);

  const std::vector<std::string> messages = lines_of(run.err);
  ASSERT_EQ(messages.size(), std::size(bad_lines)) << run.err;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "bad line " << i << ": " << messages[i]);
    EXPECT_TRUE(messages[i].starts_with(expected_messages[i]));
    EXPECT_NE(messages[i].find(bad_lines[i].mention), std::string::npos);
    for (const char c : messages[i]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "unprintable byte in the message";
  }

  std::vector<std::string> readings;
  for (const std::string& line : lines_of(run.out)) readings.push_back(json::parse(line)["reading"]);
  EXPECT_EQ(readings, expected_readings);
}

TEST(Replay, NothingToAnswer) {
  const std::string_view inputs[] = {"", "\n", "# only a comment\n\n", "# no line end"};
  for (const std::string_view input : inputs) {
    SCOPED_TRACE(testing::Message() << '"' << input << '"');
    const Outcome run = run_replay(input);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

#ifndef _WIN32  // talking with a program line by line is written for Linux only
// Someone typing readings sees each answer as soon as its line is complete,
// before any more input comes or the input ends.
TEST(Replay, AnswersEachLineAsItComes) {
  test::Conversation replay(KELVARON_REPLAY);
  const std::string_view readings[] = {"2024-05-17 09:41:07.000", "2007-08-02 10:00:00.000"};
  for (const std::string_view reading : readings) {
    SCOPED_TRACE(reading);
    ASSERT_TRUE(replay.write_line(reading));
    const std::optional<std::string> answer = replay.read_line(std::chrono::seconds(30));
    ASSERT_TRUE(answer) << "no answer while the input stays open";
    EXPECT_EQ(json::parse(*answer)["reading"], reading);
  }
  EXPECT_EQ(replay.finish(), 0);
  EXPECT_EQ(replay.read_line(std::chrono::seconds(30)), std::nullopt) << "more answers than readings";
}
#endif

// An empty `mention` asks for no output at all.
void expect_mentions(const std::string& output, const std::string& mention) {
  if (mention.empty()) {
    EXPECT_EQ(output, "");
  } else {
    EXPECT_NE(output.find(mention), std::string::npos) << output;
  }
}

TEST(Replay, Arguments) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string out_mentions;
    std::string err_mentions;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: kelvaron-replay", ""},
      {{"--frobnicate"}, 2, "", "unknown argument \"--frobnicate\""},
      {{"--help", "extra"}, 2, "", "unknown argument \"extra\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arguments.back());
    const Outcome run = run_replay("2024-05-17 09:41:07\n", c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status);
    expect_mentions(run.out, c.out_mentions);
    expect_mentions(run.err, c.err_mentions);
  }
}

}  // namespace
}  // namespace kelvaron
