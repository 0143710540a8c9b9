#include "shell/platform/system.h"

#include <QMessageBox>
#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#endif

namespace {

class SystemClock final : public WallClock {
 public:
  WallTime now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return WallTime(std::chrono::seconds(now.tv_sec) + std::chrono::milliseconds(now.tv_nsec / 1'000'000));
  }
};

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

#ifdef __linux__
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
#endif

#ifdef __linux__
class TimerfdAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Handler handler) override { return TimerfdAlarm::open(std::move(handler)); }
};
#endif

class QtTimerAlarms final : public AlarmSource {
 public:
  explicit QtTimerAlarms(WallClock& clock) : clock_(clock) {}
  std::unique_ptr<Alarm> make(Alarm::Handler handler) override {
    return std::make_unique<QtTimerAlarm>(clock_, std::move(handler));
  }

 private:
  WallClock& clock_;
};

// A timerfd where the system gives one, Qt's timer otherwise.
class SystemAlarms final : public AlarmSource {
 public:
  explicit SystemAlarms(WallClock& clock) : fallback_(clock) {}

  std::unique_ptr<Alarm> make(Alarm::Handler handler) override {
#ifdef __linux__
    if (auto alarm = timerfd_.make(handler)) return alarm;
#endif
    return fallback_.make(std::move(handler));
  }

 private:
#ifdef __linux__
  TimerfdAlarms timerfd_;
#endif
  QtTimerAlarms fallback_;
};

class MessageBoxes final : public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
  }
};

}  // namespace

std::unique_ptr<AlarmSource> timerfd_alarms() {
#ifdef __linux__
  return std::make_unique<TimerfdAlarms>();
#else
  return nullptr;
#endif
}

std::unique_ptr<AlarmSource> qt_timer_alarms(WallClock& clock) { return std::make_unique<QtTimerAlarms>(clock); }

System System::real() {
  static SystemClock clock;
  static SystemAlarms alarms(clock);
  static MessageBoxes boxes;
  return {clock, alarms, boxes};
}
