/*
 * Reads wall time from the system's real-time clock and shows errors in modal Qt message boxes.
 */
#include "shell/platform/system.h"

#include <QMessageBox>
#include <ctime>
#include <memory>

namespace {

class SystemClock final : public WallClock {
 public:
  WallTime now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Cut to whole milliseconds, never rounded up: 1,999,999 ns counts as 1 ms.
    return WallTime(std::chrono::seconds(now.tv_sec) + std::chrono::milliseconds(now.tv_nsec / 1'000'000));
  }
};

class MessageBoxes final : public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Blocks in a nested event loop until dismissed, so timers still fire meanwhile.
    box.exec();
  }
};

}  // namespace

std::unique_ptr<WallClock> system_clock() { return std::make_unique<SystemClock>(); }

std::unique_ptr<ErrorBoxes> system_error_boxes() { return std::make_unique<MessageBoxes>(); }
