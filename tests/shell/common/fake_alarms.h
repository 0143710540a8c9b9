// A clock and alarms that a test holds in its hands: the clock reads what
// the test set, and an alarm goes off only when the test says so. Both count
// what the timer asks of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/platform/alarm.h"
#include "shell/platform/wall_clock.h"

namespace kelvaron::test {

// Milliseconds since the epoch, for readable expectations.
inline std::int64_t epoch_ms(WallTime time) { return time.time_since_epoch().count(); }
inline WallTime at_epoch_ms(std::int64_t ms) { return WallTime(std::chrono::milliseconds(ms)); }

class FakeAlarms : public WallClock, public AlarmSource {
 public:
  // Repeats, as the system's timers do, from the moment it was set (the
  // clock the test holds) or from the latest expiry.
  class FakeAlarm : public Alarm {
   public:
    FakeAlarm(FakeAlarms& alarms, Listener& listener) : alarms_(alarms), listener_(listener) {}
    ~FakeAlarm() override { std::erase(alarms_.alarms_made, this); }
    bool set(std::chrono::milliseconds wait) override {
      ++alarms_.sets;
      running = alarms_.timers_available;
      if (!running) return false;
      alarms_.settings.push_back(wait.count());
      every = wait;
      next_repeat = alarms_.time + wait;
      return true;
    }
    void cancel() override { running = false; }
    void go_off(Cause cause) {
      if (cause == Cause::reached) next_repeat = alarms_.time + every;
      listener_.went_off(cause);
    }
    bool running = false;
    std::chrono::milliseconds every{};
    WallTime next_repeat{};  // when it goes off next, as the clock the test holds counts

   private:
    FakeAlarms& alarms_;
    Listener& listener_;
  };

  WallTime now() override {
    ++reads;
    return time;
  }

  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override {
    ++makes;
    if (!timers_available) return nullptr;
    auto alarm = std::make_unique<FakeAlarm>(*this, listener);
    alarms_made.push_back(alarm.get());
    return alarm;
  }

  // The one alarm there is goes off with the clock at `when`.
  void go_off(WallTime when, Alarm::Cause cause = Alarm::Cause::reached) {
    time = when;
    ASSERT_EQ(alarms_made.size(), 1u);
    alarms_made.front()->go_off(cause);
  }

  // The running alarm's next repeat comes, `late` after its instant; the
  // repeats keep their phase whatever the lateness, until the alarm is set
  // again.
  void repeat(std::chrono::milliseconds late = {}) {
    ASSERT_TRUE(running());
    const WallTime instant = alarms_made.front()->next_repeat;
    const int sets_before = sets;
    go_off(instant + late);
    if (sets == sets_before && running()) alarms_made.front()->next_repeat = instant + alarms_made.front()->every;
  }

  // Whether the one alarm there is runs.
  bool running() const { return alarms_made.size() == 1 && alarms_made.front()->running; }

  WallTime time{};
  bool timers_available = true;
  int reads = 0;                       // how often the clock was read
  int makes = 0;                       // alarms asked for
  int sets = 0;                        // settings asked for, those the system refused included
  std::vector<std::int64_t> settings;  // every repeat an alarm was set to, in ms
  std::vector<FakeAlarm*> alarms_made;
};

}  // namespace kelvaron::test
