#include <algorithm>
#include <chrono>

#include "shell/platform/system.h"
#include "shell/platform/win32/window.h"

namespace {

constexpr UINT_PTR timer_id = 1;

// The system's timer on a hidden top-level window, which also receives the
// broadcasts of a set clock and of a resume. SetTimer counts a wait and
// repeats it until killed: just what an Alarm is.
class SetTimerAlarm final : public Alarm, public Win32Window {
 public:
  // Null when the system gives no window.
  static std::unique_ptr<SetTimerAlarm> open(Listener& listener) {
    std::unique_ptr<SetTimerAlarm> alarm(new SetTimerAlarm(listener));
    register_class(L"TPUtilWindow", nullptr, nullptr);
    if (!alarm->create(0, L"TPUtilWindow", L"", WS_POPUP, RECT{}, nullptr)) return nullptr;
    return alarm;
  }

  ~SetTimerAlarm() override { cancel(); }

  // A wait shorter than USER_TIMER_MINIMUM would be raised to it anyway.
  bool set(std::chrono::milliseconds every) override {
    const auto wait =
        std::clamp(every, std::chrono::milliseconds(USER_TIMER_MINIMUM), std::chrono::milliseconds(USER_TIMER_MAXIMUM));
    running_ = SetTimer(Handle(), timer_id, static_cast<UINT>(wait.count()), nullptr) != 0;
    return running_;
  }

  void cancel() override {
    if (running_) KillTimer(Handle(), timer_id);
    running_ = false;
  }

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_TIMER:
        if (wparam != timer_id) break;
        go_off(Cause::reached);  // KillTimer leaves a WM_TIMER already posted: running_ tells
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
  explicit SetTimerAlarm(Listener& listener) : listener_(listener) {}

  void go_off(Cause cause) {
    if (running_) listener_.went_off(cause);
  }

  Listener& listener_;
  bool running_ = false;  // the system's timer is set
};

class SetTimerAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override { return SetTimerAlarm::open(listener); }
};

}  // namespace

std::unique_ptr<AlarmSource> system_alarms() { return std::make_unique<SetTimerAlarms>(); }
