#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "shell/platform/system.h"
#include "shell/platform/tick.h"
#include "shell/platform/win32/window.h"

namespace {

constexpr UINT_PTR timer_id = 1;

// How late after the instant asked for a repeat of the system's timer may
// land and still serve for it: well within the tick margin, so a tick stays
// just after its whole second.
constexpr std::chrono::milliseconds repeat_slack = tick_margin / 2;

class SetTimerAlarm final : public Alarm, public Win32Window {
 public:
  // Null when the system gives no window.
  static std::unique_ptr<SetTimerAlarm> open(WallClock& clock, Handler handler) {
    std::unique_ptr<SetTimerAlarm> alarm(new SetTimerAlarm(clock, std::move(handler)));
    register_class(L"TPUtilWindow", nullptr, nullptr);
    if (!alarm->create(0, L"TPUtilWindow", L"", WS_POPUP, RECT{}, nullptr)) return nullptr;
    return alarm;
  }

  ~SetTimerAlarm() override { stop(); }

  // The system's timer counts a wait, not an instant, and repeats it until
  // killed. Each SetTimer or KillTimer is a trip to the window system (under
  // Wine, a request to its server), so a timer whose next repeat lands on
  // `when` is left running: a timer setting the next whole second each tick
  // then costs none. Otherwise the wait is the step from the last setting
  // when that lands on `when` (set right after the last instant, the repeats
  // then fall on the steps that follow), else the time left until `when`.
  // A wait shorter than USER_TIMER_MINIMUM would be raised to it anyway.
  bool set(WallTime when) override {
    armed_ = true;
    const WallTime now = clock_.now();
    // Set from the handler of an expiry, a moment after it: the next repeat
    // is a wait from here, as the wall clock reads. A timer that drifted from
    // the wall clock, or a clock set without notice, shows here. The repeat
    // may come that moment earlier, well within the tick margin.
    if (std::exchange(gone_off_, false) && running_) next_repeat_ = now + wait_;
    const auto step = when - std::exchange(last_when_, when);
    if (next_repeat_ && serves(*next_repeat_, when)) return true;
    const auto wait =
        std::clamp(serves(now + step, when) ? step : when - now, std::chrono::milliseconds(USER_TIMER_MINIMUM),
                   std::chrono::milliseconds(USER_TIMER_MAXIMUM));
    running_ = SetTimer(Handle(), timer_id, static_cast<UINT>(wait.count()), nullptr) != 0;
    if (!running_) {
      armed_ = false;
      next_repeat_.reset();
      return false;
    }
    wait_ = wait;
    next_repeat_ = now + wait;
    return true;
  }

  void cancel() override {
    armed_ = false;
    stop();
  }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_TIMER:
        if (wparam != timer_id) break;
        if (!armed_) stop();  // repeats no one asked for
        gone_off_ = armed_;
        go_off(Cause::reached);
        return 0;
      case WM_TIMECHANGE:
        go_off(Cause::clock_set);
        return 0;
      case WM_POWERBROADCAST:
        if (wparam == PBT_APMRESUMEAUTOMATIC) go_off(Cause::clock_set);
        return TRUE;
      default:
        break;
    }
    return Win32Window::on_message(message, wparam, lparam);
  }

 private:
  SetTimerAlarm(WallClock& clock, Handler handler) : clock_(clock), handler_(std::move(handler)) {}

  // Whether the system's timer going off at `repeat` would do for `when`:
  // not before it, and at most repeat_slack after.
  static bool serves(WallTime repeat, WallTime when) { return repeat >= when && repeat - when <= repeat_slack; }

  void stop() {
    if (running_) KillTimer(Handle(), timer_id);
    running_ = false;
    next_repeat_.reset();
  }

  // Once per setting; the system's timer runs on until the next one decides.
  void go_off(Cause cause) {
    if (!armed_) return;
    armed_ = false;
    // The timer counts on, but the wall clock's reading of its repeats moved.
    if (cause == Cause::clock_set) next_repeat_.reset();
    handler_(cause);
  }

  WallClock& clock_;
  Handler handler_;
  bool armed_ = false;     // set, and not gone off since
  bool running_ = false;   // the system's timer is set
  bool gone_off_ = false;  // the timer went off, and the alarm was not set since
  std::chrono::milliseconds wait_{};
  std::optional<WallTime> next_repeat_;  // when the running timer goes off next; unknown after a clock set
  WallTime last_when_{};
};

}  // namespace

std::unique_ptr<AlarmSource> system_alarms(WallClock& clock) {
  return std::make_unique<AlarmsMadeBy>(
      [&clock](Alarm::Handler handler) { return SetTimerAlarm::open(clock, std::move(handler)); });
}
