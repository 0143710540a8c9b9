// The Win32 layer's alarms on the real clock: SetTimer on a hidden window,
// which also hears of a set clock and of a resume; and a timer's ticks on
// them.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform/system.h"
#include "shell/platform/tick.h"
#include "shell/platform/timer.h"

namespace {

using std::chrono::milliseconds;

// The TPUtilWindow windows of this thread that have no parent.
std::vector<HWND> utility_windows() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM list) {
        wchar_t name[64] = L"";
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == L"TPUtilWindow") reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class SetTimerAlarm : public testing::Test, public Alarm::Listener {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utility_windows().empty());
    source = system_alarms();
    alarm = source->make(*this);
    ASSERT_NE(alarm, nullptr);
    const std::vector<HWND> windows = utility_windows();
    ASSERT_EQ(windows.size(), 1u);
    window = windows.front();
  }

  void went_off(Alarm::Cause cause) override {
    causes.push_back(cause);
    went_off_at.push_back(std::chrono::steady_clock::now());
  }

  // Runs the message loop until the alarm went off `count` times in all, or
  // for `at_most`.
  void run_for(milliseconds at_most, std::size_t count = 1) {
    const auto until = std::chrono::steady_clock::now() + at_most;
    while (causes.size() < count) {
      const auto left = std::chrono::ceil<milliseconds>(until - std::chrono::steady_clock::now());
      if (left <= milliseconds(0)) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
  }

  std::unique_ptr<AlarmSource> source;
  std::unique_ptr<Alarm> alarm;
  HWND window = nullptr;
  std::vector<Alarm::Cause> causes;
  std::vector<std::chrono::steady_clock::time_point> went_off_at;
};

// Top-level and not message-only: only such a window receives the
// broadcasts of a set clock and of a resume.
TEST_F(SetTimerAlarm, RunsOnAHiddenTopLevelWindow) {
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(IsWindowVisible(window));
}

// What the system sends when the clock was set, and on a resume: the alarm
// goes off at once, once, and only while it is set.
TEST_F(SetTimerAlarm, GoesOffWhenTheClockIsSetOrTheMachineResumes) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wparam;
    bool set;
    std::vector<Alarm::Cause> causes;
  } rows[] = {
      {"the clock set", WM_TIMECHANGE, 0, true, {Alarm::Cause::clock_set}},
      {"a resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true, {Alarm::Cause::clock_set}},
      {"about to suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, true, {}},
      {"the clock set, the alarm not set", WM_TIMECHANGE, 0, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    causes.clear();
    if (row.set) {
      ASSERT_TRUE(alarm->set(std::chrono::hours(1)));
    }
    SendMessageW(window, row.message, row.wparam, 0);
    EXPECT_EQ(causes, row.causes);
    alarm->cancel();
  }
}

// The real clock moved by `shift`, which the test sets without the system's
// notice, as Wine's clock is set.
class ShiftedClock final : public WallClock {
 public:
  WallTime now() override { return real_.now() + shift; }
  milliseconds shift{0};

 private:
  WallClock& real_ = System::real().clock;
};

// The system's alarms, each setting counted: each is a SetTimer, a trip to
// the window system (under Wine, a request to its server).
class CountedAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override {
    auto alarm = alarms_->make(listener);
    return alarm ? std::make_unique<Counted>(std::move(alarm), sets) : nullptr;
  }
  int sets = 0;

 private:
  class Counted final : public Alarm {
   public:
    Counted(std::unique_ptr<Alarm> alarm, int& sets) : alarm_(std::move(alarm)), sets_(sets) {}
    bool set(milliseconds every) override {
      ++sets_;
      return alarm_->set(every);
    }
    void cancel() override { alarm_->cancel(); }

   private:
    std::unique_ptr<Alarm> alarm_;
    int& sets_;
  };
  std::unique_ptr<AlarmSource> alarms_ = system_alarms();
};

// A timer on the system's alarms, whose timer runs on between ticks while
// its repeats land on the ticks' instants.
class TimerOnSetTimer : public testing::Test {
 protected:
  void SetUp() override {
    timer.setOnTimer([this](TObject*) {
      readings.push_back(timer.reading());
      sets_at.push_back(alarms.sets);
    });
  }

  // Runs the message loop until `count` more ticks came, or for 3 s a tick.
  void run_ticks(std::size_t count) {
    const std::size_t wanted = readings.size() + count;
    const auto until = std::chrono::steady_clock::now() + count * std::chrono::seconds(3);
    while (readings.size() < wanted && std::chrono::steady_clock::now() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
  }

  ShiftedClock clock;
  CountedAlarms alarms;
  std::vector<std::string> reports;
  TTimer timer{nullptr, clock, alarms, [this](const std::exception& error) { reports.push_back(error.what()); }};
  std::vector<WallTime> readings;  // the clock at each tick
  std::vector<int> sets_at;        // the settings made by each tick, in all
};

// The ticks land just after each whole second of the clock as it reads now.
// A clock set without notice puts the running timer out of phase: the tick
// after it lands where the old phase falls, the ones after it in phase
// again. A set clock the system announces ticks at once.
TEST_F(TimerOnSetTimer, TicksLandJustAfterTheWholeSecondOfTheClockAsItReads) {
  const struct {
    const char* name;
    milliseconds shift;
    bool announced;
  } rows[] = {
      {"running", milliseconds(0), false},
      {"the clock set half a second ahead, unannounced", milliseconds(500), false},
      {"the clock set a quarter of a second back, unannounced", milliseconds(-250), false},
      {"the clock set 400 ms ahead, announced", milliseconds(400), true},
  };
  run_ticks(1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    clock.shift += row.shift;
    readings.clear();
    if (row.announced) {
      const std::vector<HWND> windows = utility_windows();
      ASSERT_EQ(windows.size(), 1u);
      SendMessageW(windows.front(), WM_TIMECHANGE, 0, 0);
      EXPECT_EQ(readings.size(), 1u) << "no tick at once";
    }
    run_ticks(3 - readings.size());
    ASSERT_EQ(readings.size(), 3u);
    for (std::size_t tick = 1; tick < readings.size(); ++tick) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      const auto into_second = readings[tick].time_since_epoch() % std::chrono::seconds(1);
      EXPECT_GE(into_second, milliseconds(0));
      EXPECT_LT(into_second, milliseconds(250)) << "not just after the whole second";
      EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(readings[tick]) -
                    std::chrono::floor<std::chrono::seconds>(readings[tick - 1]),
                std::chrono::seconds(1))
          << "a second skipped or shown twice";
    }
  }
  EXPECT_TRUE(reports.empty());
}

// Whether a tick at `reading` landed where the schedule has it: in the
// slack after its whole second's margin.
bool on_time(WallTime reading) {
  const auto into_second = reading.time_since_epoch() % std::chrono::seconds(1);
  return into_second >= tick_margin && into_second <= tick_margin + repeat_slack;
}

// A steady run sets the system's timer at its first two ticks at most, and
// after them only at a tick that came off its time (a busy machine) and at
// the one after it, back to the interval: the repeats land on the whole
// seconds by themselves.
TEST_F(TimerOnSetTimer, ASteadyRunSetsTheSystemTimerOnlyAtItsFirstTicks) {
  run_ticks(6);
  ASSERT_EQ(readings.size(), 6u);
  EXPECT_LE(sets_at[1], 3);
  int steady = 0;
  for (std::size_t tick = 2; tick < readings.size(); ++tick) {
    if (!on_time(readings[tick]) || !on_time(readings[tick - 1])) continue;
    ++steady;
    EXPECT_EQ(sets_at[tick], sets_at[tick - 1]) << "a SetTimer at tick " << tick << " of a steady run";
  }
  EXPECT_TRUE(reports.empty());
  if (steady == 0) GTEST_SKIP() << "no two ticks in a row on time: the machine was too busy";
}

}  // namespace
