#include "shell/platform/qt/alarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

#include "shell/platform/system.h"

namespace {

// Where timerfd is missing: a Qt timer for the time left until the instant.
// It counts on the monotonic clock, so a clock set meanwhile shows only at
// the expiry after it.
class QtTimerAlarm final : public QObject, public Alarm {
 public:
  QtTimerAlarm(WallClock& clock, Handler handler) : clock_(clock), handler_(std::move(handler)) {}
  ~QtTimerAlarm() override { cancel(); }

  bool set(WallTime when) override {
    cancel();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - clock_.now()).count();
    timer_id_ = startTimer(static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX)), Qt::PreciseTimer);
    return timer_id_ != 0;
  }

  void cancel() override {
    if (timer_id_ != 0) killTimer(timer_id_);
    timer_id_ = 0;
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_id_) return QObject::timerEvent(event);
    cancel();
    handler_(Cause::reached);
  }

 private:
  WallClock& clock_;
  Handler handler_;
  int timer_id_ = 0;
};

// A timerfd set for an absolute instant of CLOCK_REALTIME. With
// TFD_TIMER_CANCEL_ON_SET the kernel wakes it as soon as the clock is set,
// and an instant passed during a suspend wakes it on resume.
class TimerfdAlarm final : public Alarm {
 public:
  // Null when the system has no timerfd to give.
  static std::unique_ptr<TimerfdAlarm> open(Handler handler) {
    const int descriptor = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0) return nullptr;
    return std::unique_ptr<TimerfdAlarm>(new TimerfdAlarm(descriptor, std::move(handler)));
  }

  ~TimerfdAlarm() override { close(descriptor_); }

  bool set(WallTime when) override {
    const auto since_epoch = std::max(when.time_since_epoch(), WallTime::duration(1));  // 0 would disarm
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(seconds.count());
    setting.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since_epoch - seconds).count());  // [0, 1e9)
    return timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &setting, nullptr) == 0;
  }

  void cancel() override {
    const itimerspec disarmed{};
    timerfd_settime(descriptor_, 0, &disarmed, nullptr);
  }

 private:
  TimerfdAlarm(int descriptor, Handler handler)
      : descriptor_(descriptor), handler_(std::move(handler)), notifier_(descriptor, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { went_off(); });
  }

  void went_off() {
    std::uint64_t expirations = 0;
    const ssize_t got = read(descriptor_, &expirations, sizeof expirations);
    if (got == sizeof expirations) {
      handler_(Cause::reached);
    } else if (got < 0 && errno == ECANCELED) {
      handler_(Cause::clock_set);
    }
    // Anything else (EAGAIN after a setting raced the wake-up) is no expiry.
  }

  int descriptor_;
  Handler handler_;
  QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<AlarmSource> timerfd_alarms() {
  return std::make_unique<AlarmsMadeBy>([](Alarm::Handler handler) { return TimerfdAlarm::open(std::move(handler)); });
}

std::unique_ptr<AlarmSource> qt_timer_alarms(WallClock& clock) {
  return std::make_unique<AlarmsMadeBy>(
      [&clock](Alarm::Handler handler) { return std::make_unique<QtTimerAlarm>(clock, std::move(handler)); });
}

// A timerfd where the system gives one, a Qt timer otherwise.
std::unique_ptr<AlarmSource> system_alarms(WallClock& clock) {
  return std::make_unique<AlarmsMadeBy>([&clock](Alarm::Handler handler) -> std::unique_ptr<Alarm> {
    if (auto alarm = TimerfdAlarm::open(handler)) return alarm;
    return std::make_unique<QtTimerAlarm>(clock, std::move(handler));
  });
}
