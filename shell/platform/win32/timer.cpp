#include "shell/platform/win32/timer.h"

#include <algorithm>

#include "shell/platform/win32/application.h"

namespace {

constexpr UINT_PTR timer_id = 1;

void report(const std::exception& error) {
  if (Application != nullptr) Application->HandleException(error);
}

}  // namespace

TTimer::TTimer(TObject* owner) : TObject(owner), clock_(Application->system().clock) {
  register_class(L"TPUtilWindow", nullptr, nullptr);
  create(0, L"TPUtilWindow", L"", WS_POPUP, RECT{}, nullptr);
}

TTimer::~TTimer() {
  if (armed_) KillTimer(Handle(), timer_id);
}

void TTimer::setOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  update();
}

void TTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TTimer::update() {
  if (armed_) KillTimer(Handle(), timer_id);
  armed_ = false;
  if (enabled_ && interval_.count() > 0 && on_timer_) arm(clock_.now());
}

// A free-running interval timer fires at whatever fraction of the second it
// happened to start on, so a clock display would lag by up to a second and,
// with jitter near the edge, skip or repeat a second. Setting a one-shot
// for just past each whole interval of the wall clock keeps every tick right
// after the second changes.
void TTimer::arm(WallTime after) {
  due_ = next_tick(after, interval_, tick_margin);
  const auto wait = std::max(std::chrono::milliseconds(USER_TIMER_MINIMUM), due_ - clock_.now());
  armed_ = Handle() != nullptr && SetTimer(Handle(), timer_id, static_cast<UINT>(wait.count()), nullptr) != 0;
  if (!armed_) throw EOutOfResources("Nicht genügend Timer verfügbar");
}

void TTimer::went_off(Cause cause) {
  if (!enabled_ || !on_timer_) return;
  reading_ = clock_.now();
  const WallTime after = schedule_after(reading_, due_, cause == Cause::clock_set);
  // Re-armed before the handler runs, so ticks go on while a handler waits
  // in a nested message loop (an open message box).
  try {
    arm(after);
  } catch (const EOutOfResources& error) {
    report(error);
  }
  try {
    on_timer_(this);
  } catch (const std::exception& error) {
    report(error);
  }
}

LRESULT TTimer::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam != timer_id) break;
      went_off(Cause::reached);
      return 0;
    case WM_TIMECHANGE:
      went_off(Cause::clock_set);
      return 0;
    case WM_POWERBROADCAST:
      if (wparam == PBT_APMRESUMEAUTOMATIC) went_off(Cause::clock_set);
      return TRUE;
    default:
      break;
  }
  return Win32Window::on_message(message, wparam, lparam);
}
