// A clock and alarms that a test holds in its hands: the clock reads what
// the test set, and an alarm goes off only when the test says so.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
  class FakeAlarm : public Alarm {
   public:
    FakeAlarm(FakeAlarms& alarms, Handler handler) : alarms_(alarms), handler_(std::move(handler)) {}
    ~FakeAlarm() override { std::erase(alarms_.alarms_made, this); }
    bool set(WallTime when) override {
      if (alarms_.while_setting) alarms_.while_setting();
      if (!alarms_.timers_available) return false;
      alarms_.settings.push_back(epoch_ms(when));
      armed = true;
      return true;
    }
    void cancel() override { armed = false; }
    void go_off(Cause cause) {
      armed = false;
      handler_(cause);
    }
    bool armed = false;

   private:
    FakeAlarms& alarms_;
    Handler handler_;
  };

  WallTime now() override { return time; }

  std::unique_ptr<Alarm> make(Alarm::Handler handler) override {
    if (!timers_available) return nullptr;
    auto alarm = std::make_unique<FakeAlarm>(*this, std::move(handler));
    alarms_made.push_back(alarm.get());
    return alarm;
  }

  // The one alarm there is goes off with the clock at `when`.
  void go_off(WallTime when, Alarm::Cause cause = Alarm::Cause::reached) {
    time = when;
    ASSERT_EQ(alarms_made.size(), 1u);
    alarms_made.front()->go_off(cause);
  }

  WallTime time{};
  bool timers_available = true;
  // Runs as an alarm is being set, before it takes the setting: a clock set
  // here is one the alarm never learns of.
  std::function<void()> while_setting;
  std::vector<std::int64_t> settings;  // every instant an alarm was set for, in ms since the epoch
  std::vector<FakeAlarm*> alarms_made;
};

}  // namespace kelvaron::test
