#include "shell/platform/system.h"

#include <windows.h>

#include <memory>

#include "shell/platform/application.h"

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

// Owned by the application window, so a box stays with the program's task-bar
// entry, also while the main window is hidden. Modal to the whole program, as
// a task-modal box is: the main window is disabled while a box is open (the
// outermost of nested boxes enables it again), and the box comes to the
// front, also when a tick in the background raised it. The program's ticks go
// on in the box's own message loop.
class MessageBoxes final : public ErrorBoxes {
 public:
  void show(const Text& caption, const Text& text) override {
    const HWND owner = Application != nullptr ? Application->Handle() : nullptr;
    const HWND main_form =
        Application != nullptr && Application->MainForm() != nullptr ? Application->MainForm()->Handle() : nullptr;
    const bool disabled_here = main_form != nullptr && !EnableWindow(main_form, FALSE);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
    if (!disabled_here) return;
    EnableWindow(main_form, TRUE);
    // The closed box gave the activation to its owner while the main window
    // was still disabled.
    if (GetActiveWindow() == owner && !IsIconic(owner) && IsWindowVisible(main_form)) SetActiveWindow(main_form);
  }
};

}  // namespace

std::unique_ptr<WallClock> system_clock() { return std::make_unique<SystemClock>(); }

std::unique_ptr<ErrorBoxes> system_error_boxes() { return std::make_unique<MessageBoxes>(); }
