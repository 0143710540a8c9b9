#include "shell/platform/system.h"

#include <windows.h>

#include <memory>

#include "shell/platform/win32/application.h"

namespace {

// FILETIME counts 100 ns from 1601-01-01; this many of them lie before 1970.
constexpr std::int64_t filetime_at_unix_epoch = 116'444'736'000'000'000;

class SystemClock final : public WallClock {
 public:
  WallTime now() override {
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) - filetime_at_unix_epoch;
    // Whole milliseconds toward the past, also before 1970.
    const std::int64_t ms = ticks >= 0 ? ticks / 10'000 : -((-ticks + 9'999) / 10'000);
    return WallTime(std::chrono::milliseconds(ms));
  }
};

// Owned by the window the application part names while it shows the box
// modal to the program (PlatformApplication::modal).
class MessageBoxes final : public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    MessageBoxW(PlatformApplication::box_owner(), text.c_str(), caption.c_str(),
                MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
  }
};

}  // namespace

std::unique_ptr<WallClock> system_clock() { return std::make_unique<SystemClock>(); }

std::unique_ptr<ErrorBoxes> system_error_boxes() { return std::make_unique<MessageBoxes>(); }
