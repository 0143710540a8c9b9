#include "shell/platform/system.h"

#include <QMessageBox>
#include <ctime>
#include <memory>

#include "shell/platform/qt/alarm.h"

namespace {

class SystemClock final : public WallClock {
 public:
  WallTime now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return WallTime(std::chrono::seconds(now.tv_sec) + std::chrono::milliseconds(now.tv_nsec / 1'000'000));
  }
};

class MessageBoxes final : public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
  }
};

}  // namespace

System System::real() {
  static SystemClock clock;
  static const std::unique_ptr<AlarmSource> alarms = system_alarms(clock);
  static MessageBoxes boxes;
  return {clock, *alarms, boxes};
}
