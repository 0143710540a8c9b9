/*
 * Checks the German texts that show an age, from a clock reading through to the finished strings.
 * The reading of a table row becomes a serial, updateage() brings the age state up to it and
 * returns the time part, and buildtexts() turns both into five strings that are compared with the
 * row's. The state outlives a row, so a row starts either from a fresh state or from what the row
 * above left. Separate tests hand buildtexts() figures set directly and check the conversion from
 * Windows-1252 to UTF-8.
 */
#include "age/texts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "age/datetime.h"
#include "reading.h"

namespace kelvaron {
namespace {

using test::Reading;

struct TextRow {
  const char* name;
  Reading reading;
  // True keeps the state the row above left, so such a row must stay directly below the one it
  // builds on.
  bool after_previous;
  // Compared exactly: trailing and doubled spaces are part of the expected text.
  DisplayTexts texts;  // Windows-1252
};

// The figures are not always those of exact arithmetic: from 14:02 to 10:00 is 19 h 58 min, yet
// birthday_before_the_hour expects 19:57:59, as serials are doubles and most times of day have no
// exact binary fraction. That row also shows that the greeting goes by the calendar date, while
// the age still reads 11 months. In late_december, 149 days give 21 weeks and 2 days.
const TextRow text_rows[] = {
    {"birth_instant",
     {2006, 8, 2, 14, 2, 0, 0},
     false,
     {"0 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "0T 0h 0m "}},
    {"one_ms_before_birth_warns",
     {2006, 8, 2, 14, 1, 59, 999},
     false,
     {"Uhr stellen!", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "0T 0h 0m "}},
    {"one_minute_before_birth",
     {2006, 8, 2, 14, 1, 0, 0},
     false,
     {"Uhr stellen!", "0 Stunden, -1 Minuten, 0 Sekunden ", "", "", "0T 0h -1m "}},
    {"one_hour_before_birth",
     {2006, 8, 2, 13, 2, 0, 0},
     false,
     {"Uhr stellen!", "0 Stunden, -59 Minuten, -59 Sekunden ", "", "", "0T 0h -59m "}},
    {"exact_zero_seconds_before_birth_does_not_warn",
     {2006, 8, 2, 13, 17, 0, 0},
     false,
     {"0 Tage ", "0 Stunden, -45 Minuten, 0 Sekunden ", "", "", "0T 0h -45m "}},
    {"one_whole_day_before_birth_does_not_warn",
     {2006, 8, 1, 14, 2, 0, 0},
     false,
     {"0 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "0T 0h 0m "}},
    {"one_day_singular",
     {2006, 8, 3, 14, 2, 0, 0},
     false,
     {"1 Tag ", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "1T 0h 0m "}},
    {"one_week",
     {2006, 8, 9, 14, 2, 0, 0},
     false,
     {"7 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "oder: 1 Woche, 0 Tage", "", "7T 0h 0m "}},
    {"all_singulars",
     {2006, 8, 10, 15, 3, 1, 500},
     false,
     {"8 Tage ", "1 Stunde, 1 Minute, 1 Sekunde ", "oder: 1 Woche, 1 Tag  ", "", "8T 1h 1m "}},
    {"last_ms_of_the_first_month",
     {2006, 9, 2, 14, 1, 59, 999},
     false,
     {"30 Tage ", "23 Stunden, 59 Minuten, 59 Sekunden ", "oder: 4 Wochen, 2 Tage", "", "30T 23h 59m "}},
    {"one_month",
     {2006, 9, 2, 14, 2, 0, 0},
     false,
     {"1 Monat, 0 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "oder: 4 Wochen, 3 Tage", "", "1M 0T 0h 0m "}},
    {"four_months",
     {2006, 12, 2, 14, 2, 0, 500},
     false,
     {"4 Monate, 0 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "oder: 17 Wochen, 3 Tage", "", "4M 0T 0h 0m "}},
    {"late_december",
     {2006, 12, 29, 15, 30, 15, 250},
     false,
     {"4 Monate, 27 Tage ", "1 Stunde, 28 Minuten, 15 Sekunden ", "oder: 21 Wochen, 2 Tage", "", "4M 27T 1h 28m "}},
    {"five_months_end_the_weeks_form",
     {2007, 1, 2, 14, 2, 0, 0},
     false,
     {"5 Monate, 0 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "5M 0T 0h 0m "}},
    {"birthday_before_the_hour",
     {2007, 8, 2, 10, 0, 0, 0},
     false,
     {"11 Monate, 30 Tage ", "19 Stunden, 57 Minuten, 59 Sekunden ", "",
      "Herzlichen Gl\xFC"
      "ckwunsch zum 1. Geburtstag!  ",
      "11M 30T 19h 57m "}},
    {"one_year",
     {2007, 8, 2, 15, 3, 1, 500},
     false,
     {"1 Jahr,  0 Monate, 0 Tage ", "1 Stunde, 1 Minute, 1 Sekunde ", "",
      "Herzlichen Gl\xFC"
      "ckwunsch zum 1. Geburtstag!  ",
      "1J 0M 0T 1h 1m "}},
    {"one_year_one_month",
     {2007, 9, 5, 14, 2, 0, 500},
     false,
     {"1 Jahr,  1 Monat, 3 Tage ", "0 Stunden, 0 Minuten, 0 Sekunden ", "", "", "1J 1M 3T 0h 0m "}},
    {"one_year_two_months_one_day",
     {2007, 10, 3, 15, 0, 0, 500},
     false,
     {"1 Jahr,  2 Monate, 1 Tag ", "0 Stunden, 58 Minuten, 0 Sekunden ", "", "", "1J 2M 1T 0h 58m "}},
    {"seventeen_years",
     {2024, 5, 17, 9, 41, 7, 0},
     false,
     {"17 Jahre,  9 Monate, 14 Tage ", "19 Stunden, 39 Minuten, 7 Sekunden ", "", "", "17J 9M 14T 19h 39m "}},
    {"clock_set_back_warns_and_keeps_stale_figures",
     {2006, 8, 1, 9, 0, 0, 500},
     true,
     {"Uhr stellen!", "-5 Stunden, -1 Minuten, -59 Sekunden ", "", "", "17J 9M 14T -5h -1m "}},
    {"eighteenth_birthday",
     {2024, 8, 2, 16, 30, 0, 0},
     false,
     {"18 Jahre,  0 Monate, 0 Tage ", "2 Stunden, 28 Minuten, 0 Sekunden ", "",
      "Herzlichen Gl\xFC"
      "ckwunsch zum 18. Geburtstag!  ",
      "18J 0M 0T 2h 28m "}},
};

TEST(BuildTexts, TableOfReadings) {
  AgeState state;
  for (const TextRow& row : text_rows) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << test::to_string(row.reading));
    // The row for the clock set back skips this reset, which is why its short text still has 17J
    // 9M 14T beside the new -5h -1m.
    if (!row.after_previous) state = AgeState{.birthtime = birth_instant()};
    const TimeOfAge time = updateage(state, row.reading.value());
    // Copied after updateage(), which may change the state, so that the byte comparison below
    // covers buildtexts() alone.
    const AgeState before = state;
    const DisplayTexts texts = buildtexts(state, time);
    EXPECT_EQ(texts.yearstext, row.texts.yearstext);
    EXPECT_EQ(texts.clocktext, row.texts.clocktext);
    EXPECT_EQ(texts.weekstext, row.texts.weekstext);
    EXPECT_EQ(texts.greetingtext, row.texts.greetingtext);
    EXPECT_EQ(texts.shorttext, row.texts.shorttext);
    EXPECT_EQ(std::memcmp(&before, &state, sizeof state), 0) << "buildtexts changed the age state";
  }
}

// Figures no reading within the calendar reaches still give texts: negative
// numbers keep their sign and take the plural.
TEST(BuildTexts, NegativeFiguresTakeThePlural) {
  AgeState state;
  state.days = -1;
  // At least one week is needed for the weeks text to appear; the table has it empty below seven
  // days.
  state.weeks = 1;
  state.weekdays = -1;
  const DisplayTexts texts = buildtexts(state, {-1, -1, -1});
  EXPECT_EQ(texts.yearstext, "-1 Tage ");
  EXPECT_EQ(texts.clocktext, "-1 Stunden, -1 Minuten, -1 Sekunden ");
  EXPECT_EQ(texts.weekstext, "oder: 1 Woche, -1 Tage");
  EXPECT_EQ(texts.shorttext, "-1T -1h -1m ");
}

TEST(ToUtf8, ConvertsWindows1252) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
  // of "ckwunsch" is one.
  EXPECT_EQ(to_utf8("Gl\xFC"
                    "ckwunsch"),
            "Glückwunsch");
  EXPECT_EQ(to_utf8("\x80 \x9F \xA0"), "€ Ÿ \u00A0");
  // Windows-1252 assigns no character to 0x81, so the replacement character stands in for it.
  EXPECT_EQ(to_utf8("\x81"), "\uFFFD");
  EXPECT_EQ(to_utf8(""), "");
}

}  // namespace
}  // namespace kelvaron
