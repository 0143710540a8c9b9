#include "shell/platform/qt/alarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "shell/platform/system.h"

namespace {

// Where timerfd is missing: a repeating Qt timer. It counts on the monotonic
// clock, so a clock set shows only in the reading at the next expiry.
class QtTimerAlarm final : public QObject, public Alarm {
 public:
  explicit QtTimerAlarm(Listener& listener) : listener_(listener) {}
  ~QtTimerAlarm() override { cancel(); }

  bool set(std::chrono::milliseconds every) override {
    cancel();
    timer_id_ = startTimer(every, Qt::PreciseTimer);
    return timer_id_ != 0;
  }

  void cancel() override {
    if (timer_id_ != 0) killTimer(timer_id_);
    timer_id_ = 0;
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_id_) return QObject::timerEvent(event);
    listener_.went_off(Cause::reached);
  }

 private:
  Listener& listener_;
  int timer_id_ = 0;
};

// Two timer descriptors. The repeats count on CLOCK_BOOTTIME, which goes on
// through a suspend, so a repeat due during one comes on resume. The watch,
// set once for an instant of CLOCK_REALTIME that never comes, with
// TFD_TIMER_CANCEL_ON_SET, wakes as soon as that clock is set, whenever that
// happens: no set between a reading and a setting goes unheard.
class TimerfdAlarm final : public Alarm {
 public:
  // Null when the system has no timerfd to give.
  static std::unique_ptr<TimerfdAlarm> open(Listener& listener) {
    const int repeats = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (repeats < 0) return nullptr;
    const int watch = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec never{};
    never.it_value.tv_sec = time_t{1} << 40;  // some 35,000 years on
    if (watch < 0 || timerfd_settime(watch, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) != 0) {
      close(repeats);
      if (watch >= 0) close(watch);
      return nullptr;
    }
    return std::unique_ptr<TimerfdAlarm>(new TimerfdAlarm(repeats, watch, listener));
  }

  ~TimerfdAlarm() override {
    close(repeats_);
    close(watch_);
  }

  bool set(std::chrono::milliseconds every) override {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(every);
    itimerspec setting{};
    setting.it_interval.tv_sec = static_cast<time_t>(seconds.count());
    setting.it_interval.tv_nsec = static_cast<long>(std::chrono::nanoseconds(every - seconds).count());
    setting.it_value = setting.it_interval;
    running_ = every.count() > 0 && timerfd_settime(repeats_, 0, &setting, nullptr) == 0;
    return running_;
  }

  void cancel() override {
    const itimerspec disarmed{};
    timerfd_settime(repeats_, 0, &disarmed, nullptr);
    running_ = false;
  }

 private:
  TimerfdAlarm(int repeats, int watch, Listener& listener)
      : repeats_(repeats),
        watch_(watch),
        listener_(listener),
        repeats_notifier_(repeats, QSocketNotifier::Read),
        watch_notifier_(watch, QSocketNotifier::Read) {
    QObject::connect(&repeats_notifier_, &QSocketNotifier::activated, [this] { repeated(); });
    QObject::connect(&watch_notifier_, &QSocketNotifier::activated, [this] { clock_set(); });
  }

  // Repeats missed while the loop was busy come as one.
  void repeated() {
    std::uint64_t expirations = 0;
    if (read(repeats_, &expirations, sizeof expirations) == sizeof expirations && running_)
      listener_.went_off(Cause::reached);
    // Anything else (EAGAIN after a setting raced the wake-up) is no expiry.
  }

  void clock_set() {
    std::uint64_t expirations = 0;
    if (read(watch_, &expirations, sizeof expirations) < 0 && errno == ECANCELED && running_)
      listener_.went_off(Cause::clock_set);
  }

  int repeats_;
  int watch_;
  Listener& listener_;
  QSocketNotifier repeats_notifier_;
  QSocketNotifier watch_notifier_;
  bool running_ = false;
};

class TimerfdAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override { return TimerfdAlarm::open(listener); }
};

class QtTimerAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override { return std::make_unique<QtTimerAlarm>(listener); }
};

// A timerfd where the system gives one, a Qt timer otherwise.
class SystemAlarms final : public AlarmSource {
 public:
  std::unique_ptr<Alarm> make(Alarm::Listener& listener) override {
    if (auto alarm = TimerfdAlarm::open(listener)) return alarm;
    return std::make_unique<QtTimerAlarm>(listener);
  }
};

}  // namespace

std::unique_ptr<AlarmSource> timerfd_alarms() { return std::make_unique<TimerfdAlarms>(); }

std::unique_ptr<AlarmSource> qt_timer_alarms() { return std::make_unique<QtTimerAlarms>(); }

std::unique_ptr<AlarmSource> system_alarms() { return std::make_unique<SystemAlarms>(); }
