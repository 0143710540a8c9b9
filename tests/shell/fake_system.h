// A clock, alarms and error boxes that a test holds in its hands: the clock
// reads what the test set, an alarm goes off only when the test says so, and
// error boxes are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <functional>
#include <ostream>
#include <vector>

#include "shell/platform/system.h"

namespace kelvaron::test {

struct Box {
  QString caption;
  QString text;
  friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
  *out << '[' << box.caption.toStdString() << "] " << box.text.toStdString();
}

// Milliseconds since the epoch, for readable expectations.
inline std::int64_t epoch_ms(WallTime time) { return time.time_since_epoch().count(); }
inline WallTime at_epoch_ms(std::int64_t ms) { return WallTime(std::chrono::milliseconds(ms)); }

class FakeSystem : public WallClock, public AlarmSource, public ErrorBoxes {
 public:
  class FakeAlarm : public Alarm {
   public:
    FakeAlarm(FakeSystem& system, Handler handler) : system_(system), handler_(std::move(handler)) {}
    ~FakeAlarm() override { std::erase(system_.alarms_made, this); }
    bool set(WallTime when) override {
      if (system_.while_setting) system_.while_setting();
      if (!system_.timers_available) return false;
      system_.settings.push_back(epoch_ms(when));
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
    FakeSystem& system_;
    Handler handler_;
  };

  WallTime now() override { return time; }

  std::unique_ptr<Alarm> make(Alarm::Handler handler) override {
    if (!timers_available) return nullptr;
    auto alarm = std::make_unique<FakeAlarm>(*this, std::move(handler));
    alarms_made.push_back(alarm.get());
    return alarm;
  }

  void show(const QString& caption, const QString& text) override {
    boxes.push_back({caption, text});
    if (while_box_open) while_box_open();
  }

  System system() { return {*this, *this, *this}; }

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
  // Runs while an error box is open, as the box's own event loop would.
  std::function<void()> while_box_open;
  std::vector<std::int64_t> settings;  // every instant an alarm was set for, in ms since the epoch
  std::vector<FakeAlarm*> alarms_made;
  std::vector<Box> boxes;
};

}  // namespace kelvaron::test
