// The window follows the system's clock and time zone: a clock set, a zone
// changed, daylight saving, and a request to end.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "shell/program.h"
#include "window_fixture.h"

namespace kelvaron::test {
namespace {

using std::chrono::milliseconds;

// Runs in a time zone of its own, and in UTC again afterwards.
class ClockTest : public WindowTest {
 protected:
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    WindowTest::TearDown();
  }

  // What one run of the program shows for `instants` ticked in order, as
  // the reckoning gives it for the local readings of the current zone.
  static std::vector<std::vector<QString>> reckoned(const std::vector<WallTime>& instants) {
    AgeState state{.birthtime = birth_instant()};
    std::vector<std::vector<QString>> shown;
    for (const WallTime instant : instants) {
      const DisplayTexts texts = buildtexts(state, updateage(state, local_time_value(instant)));
      shown.push_back(
          {QString::fromStdString(to_utf8(texts.yearstext)), QString::fromStdString(to_utf8(texts.clocktext)),
           QString::fromStdString(to_utf8(texts.weekstext)), QString::fromStdString(to_utf8(texts.greetingtext))});
    }
    return shown;
  }
};

// The zone changes between two ticks (a laptop travelling, the desktop's
// settings): the next tick shows the hours of the new zone.
TEST_F(ClockTest, AChangedTimeZoneShowsAtTheNextTick) {
  setenv("TZ", "Europe/Berlin", 1);
  const WallTime instant = utc_instant_of({2024, 8, 2, 14, 30, 0, 0});  // 16:30 in Berlin
  system.time = instant;
  application = std::make_unique<TApplication>(system.system());
  application->CreateForm(Form1);
  EXPECT_EQ(Form1->Label2->caption(), QStringLiteral("2 Stunden, 28 Minuten, 0 Sekunden "));

  setenv("TZ", "Asia/Tokyo", 1);  // seven hours ahead of Berlin in summer
  system.go_off(instant + milliseconds(1'020));
  EXPECT_EQ(Form1->Label2->caption(), QStringLiteral("9 Stunden, 28 Minuten, 1 Sekunde "));
}

// The system clock set forward or back: the timer ticks at once with the
// new reading and lines up with the new seconds.
TEST_F(ClockTest, ASetClockShowsAtOnceAndTicksLineUpAgain) {
  start({2024, 8, 2, 16, 30, 0, 0});
  const struct {
    const char* name;
    Reading set_to;
  } rows[] = {
      {"forward three hours", {2024, 8, 2, 19, 30, 0, 457}},
      {"back a day", {2024, 8, 1, 19, 30, 1, 3}},
      {"back before the birth", {2006, 8, 1, 9, 0, 0, 500}},
      {"to the minute before the birth instant on a birthday", {2025, 8, 2, 14, 1, 58, 700}},
  };
  std::vector<WallTime> instants{utc_instant_of({2024, 8, 2, 16, 30, 0, 0})};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    instants.push_back(utc_instant_of(row.set_to));
    system.go_off(instants.back(), Alarm::Cause::clock_set);
    EXPECT_EQ(labels(), reckoned(instants).back());
    const WallTime next = std::chrono::floor<std::chrono::seconds>(instants.back()) + milliseconds(1'020);
    ASSERT_TRUE(system.running());
    EXPECT_EQ(epoch_ms(system.alarms_made.front()->next_repeat), epoch_ms(next))
        << "the next tick 20 ms into the next second";
  }
}

// Across both of Berlin's changes of 2024, a tick a second shows the clock
// line of the local reading: an hour skipped in March, the hour from 02:00
// to 03:00 run twice in October (the age goes back an hour, as the clock
// does). Born at 14:02:00 local time: at 01:59:57 the line reads 11:57:57.
TEST_F(ClockTest, DaylightSavingChangesShowAsTheLocalClockReads) {
  const struct {
    const char* name;
    WallTime from;
    std::vector<QString> clock_lines;  // at `from` and at each of the five seconds after it
  } rows[] = {
      {"spring forward: 01:59:57 to 01:59:59 winter time, then 03:00:00 to 03:00:02 summer time",
       utc_instant_of({2024, 3, 31, 0, 59, 57, 20}),
       {"11 Stunden, 57 Minuten, 57 Sekunden ", "11 Stunden, 57 Minuten, 58 Sekunden ",
        "11 Stunden, 57 Minuten, 59 Sekunden ", "12 Stunden, 58 Minuten, 0 Sekunden ",
        "12 Stunden, 58 Minuten, 1 Sekunde ", "12 Stunden, 58 Minuten, 2 Sekunden "}},
      {"fall back: 02:59:57 to 02:59:59 summer time, then 02:00:00 to 02:00:02 winter time",
       utc_instant_of({2024, 10, 27, 0, 59, 57, 20}),
       {"12 Stunden, 57 Minuten, 57 Sekunden ", "12 Stunden, 57 Minuten, 58 Sekunden ",
        "12 Stunden, 57 Minuten, 59 Sekunden ", "11 Stunden, 58 Minuten, 0 Sekunden ",
        "11 Stunden, 58 Minuten, 1 Sekunde ", "11 Stunden, 58 Minuten, 2 Sekunden "}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    setenv("TZ", "Europe/Berlin", 1);
    SetUp();
    system.time = row.from;
    application = std::make_unique<TApplication>(system.system());
    application->CreateForm(Form1);
    std::vector<QString> shown{Form1->Label2->caption()};
    for (int second = 1; second <= 5; ++second) {
      system.go_off(row.from + std::chrono::seconds(second));
      shown.push_back(Form1->Label2->caption());
    }
    EXPECT_EQ(shown, row.clock_lines);
  }
}

// A request to end (a logout's SIGTERM, Ctrl+C) while an error box is open
// closes the box and the window, and the program ends with 0.
TEST_F(ClockTest, EndingClosesAnOpenErrorBoxToo) {
  const System with_real_boxes{system, system, System::real().error_boxes};
  system.time = utc_instant_of({9999, 8, 2, 0, 0, 0, 0});  // the first tick fails: its box opens at once
  QTimer::singleShot(0, [] {
    ASSERT_NE(QApplication::activeModalWidget(), nullptr) << "no error box open";
    Application->Terminate();
  });
  EXPECT_EQ(run_program(show_default, with_real_boxes), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Nothing of the request is left to end later event loops at once.
  QEventLoop later;
  bool ran = false;
  QTimer::singleShot(0, &later, [&] {
    ran = true;
    later.quit();
  });
  later.exec();
  EXPECT_TRUE(ran) << "a later event loop returned before running";
}

}  // namespace
}  // namespace kelvaron::test
