#include "shell/platform/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>
#include <vector>

namespace {

TEST(NextTickDelay, LandsJustAfterTheNextWholeSecond) {
  struct Row {
    const char* name;
    std::int64_t now_ms;
    int delay;
  };
  const Row rows[] = {
      {"exactly on the second: wait for the margin", 1'000'000, 20},
      {"inside the margin: the same second's tick", 1'000'019, 1},
      {"on the margin: the next second", 1'000'020, 1000},
      {"just after the margin", 1'000'021, 999},
      {"mid-second", 1'000'690, 330},
      {"last millisecond of a second", 1'000'999, 21},
      {"before the epoch", -310, 330},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(next_tick_delay(row.now_ms, 1000, 20), row.delay);
    EXPECT_EQ(((row.now_ms + row.delay - 20) % 1000 + 1000) % 1000, 0) << "lands 20 ms after a whole second";
  }
}

// A timer whose clock and system timers are handed in: every expiry re-arms
// for the next whole second of the clock as it reads then.
class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    TTimer::wall_clock_ms = [this] { return now_ms; };
    TTimer::start_system_timer = [this](QObject& receiver, int delay) {
      delays.push_back(delay);
      last_id = receiver.startTimer(60'000);  // a real id that never fires during the test
      return available ? last_id : 0;
    };
  }
  void TearDown() override {
    TTimer::wall_clock_ms = nullptr;
    TTimer::start_system_timer = nullptr;
    TTimer::report_error = nullptr;
  }
  void expire(TTimer& timer) {
    QTimerEvent event(last_id);
    QCoreApplication::sendEvent(&timer, &event);
  }

  std::int64_t now_ms = 5'000'690;
  bool available = true;
  int last_id = 0;
  std::vector<int> delays;
};

TEST_F(TimerTest, BindingAHandlerStartsIt) {
  TTimer timer(nullptr);
  EXPECT_TRUE(delays.empty());
  timer.setOnTimer([](QObject*) {});
  EXPECT_EQ(delays, std::vector<int>{330});
}

TEST_F(TimerTest, ReArmsFromTheClockAtEachExpiry) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.setOnTimer([&](QObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  });
  now_ms = 5'001'021;  // fired a little late
  expire(timer);
  now_ms = 5'009'500;  // the machine was suspended for eight seconds
  expire(timer);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(delays, (std::vector<int>{330, 999, 520}));
}

TEST_F(TimerTest, NoSystemTimerIsAnError) {
  available = false;
  TTimer timer(nullptr);
  try {
    timer.setOnTimer([](QObject*) {});
    ADD_FAILURE() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Nicht genügend Timer verfügbar");
  }
}

TEST_F(TimerTest, AFailingHandlerIsReportedAndTheTimerGoesOn) {
  std::vector<std::string> reported;
  TTimer::report_error = [&](const std::exception& error) { reported.emplace_back(error.what()); };
  TTimer timer(nullptr);
  timer.setOnTimer([](QObject*) { throw std::runtime_error("kaputt"); });
  expire(timer);
  expire(timer);
  EXPECT_EQ(reported, (std::vector<std::string>{"kaputt", "kaputt"}));
  EXPECT_EQ(delays.size(), 3u);
}

}  // namespace
