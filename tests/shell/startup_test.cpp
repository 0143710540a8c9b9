// Starts the real program where it cannot show its window: it says what it
// tried and how to go on, and ends with status 1, never with an abort.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace kelvaron::test {
namespace {

// This process's environment without anything that names a display.
std::vector<std::string> environment_without_display() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") environment.push_back(text);
  }
  return environment;
}

TEST(Startup, WithoutAUsableDisplayEndsWithAMessageAndStatusOne) {
  const std::string runtime_directory = testing::TempDir();
  const struct Row {
    const char* name;
    std::vector<std::string> environment;
    std::vector<const char*> said;
  } rows[] = {
      {"no display at all", {}, {"no display to show the window on", "xvfb-run"}},
      {"an X display nobody answers (a stale DISPLAY, ssh without forwarding)",
       {"DISPLAY=:4242"},
       {R"(cannot open the window on the X11 display ":4242" (DISPLAY))", "ssh -X", "xvfb-run"}},
      {"a Wayland display without the means to use it",
       {"WAYLAND_DISPLAY=kelvaron-test-nowhere", "XDG_RUNTIME_DIR=" + runtime_directory},
       {R"(cannot open the window on the Wayland display "kelvaron-test-nowhere")", "qt6-wayland", "DISPLAY"}},
      {"Wayland with an X server beside it: X11 is tried first, then Wayland",
       {"WAYLAND_DISPLAY=kelvaron-test-nowhere", "XDG_RUNTIME_DIR=" + runtime_directory, "DISPLAY=:4242"},
       {R"(the X11 display ":4242" (DISPLAY) or on the Wayland display "kelvaron-test-nowhere")", "ssh -X",
        "qt6-wayland"}},
      {"the user's own platform wins, and fails",
       {"QT_QPA_PLATFORM=kelvaron-test-none", "DISPLAY=:4242"},
       {R"(the Qt platform "kelvaron-test-none" (QT_QPA_PLATFORM))", "Unset QT_QPA_PLATFORM", "qt6-wayland"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> environment = environment_without_display();
    environment.insert(environment.end(), row.environment.begin(), row.environment.end());
    const Outcome run = run_process(KELVARON_BIN, "", {}, environment);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    for (const char* words : row.said) EXPECT_NE(run.err.find(words), std::string::npos) << words << "\n" << run.err;
    EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace kelvaron::test
