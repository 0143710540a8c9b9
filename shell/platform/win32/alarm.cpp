#include <algorithm>
#include <chrono>

#include "shell/platform/system.h"
#include "shell/platform/win32/window.h"

namespace {

constexpr UINT_PTR timer_id = 1;

class SetTimerAlarm final : public Alarm, public Win32Window {
 public:
  // Null when the system gives no window.
  static std::unique_ptr<SetTimerAlarm> open(WallClock& clock, Handler handler) {
    std::unique_ptr<SetTimerAlarm> alarm(new SetTimerAlarm(clock, std::move(handler)));
    register_class(L"TPUtilWindow", nullptr, nullptr);
    if (!alarm->create(0, L"TPUtilWindow", L"", WS_POPUP, RECT{}, nullptr)) return nullptr;
    return alarm;
  }

  ~SetTimerAlarm() override { cancel(); }

  // The system's timer counts a wait, not an instant; a wait shorter than
  // USER_TIMER_MINIMUM would be raised to it anyway.
  bool set(WallTime when) override {
    const auto wait =
        std::clamp(std::chrono::milliseconds(when - clock_.now()), std::chrono::milliseconds(USER_TIMER_MINIMUM),
                   std::chrono::milliseconds(USER_TIMER_MAXIMUM));
    armed_ = SetTimer(Handle(), timer_id, static_cast<UINT>(wait.count()), nullptr) != 0;
    return armed_;
  }

  void cancel() override {
    if (armed_) KillTimer(Handle(), timer_id);
    armed_ = false;
  }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_TIMER:
        if (wparam != timer_id) break;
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

  // Once: the system's timer would go on firing every wait.
  void go_off(Cause cause) {
    if (!armed_) return;
    cancel();
    handler_(cause);
  }

  WallClock& clock_;
  Handler handler_;
  bool armed_ = false;
};

}  // namespace

std::unique_ptr<AlarmSource> system_alarms(WallClock& clock) {
  return std::make_unique<AlarmsMadeBy>(
      [&clock](Alarm::Handler handler) { return SetTimerAlarm::open(clock, std::move(handler)); });
}
