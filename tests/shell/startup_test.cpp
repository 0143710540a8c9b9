// Starts the real program where it cannot show its window: it says what it
// tried and how to go on, and ends with status 1, never with an abort; but
// asked to end before it opened anything, it ends with 0 and says nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
    // For "DISPLAY=:0" the name is "DISPLAY"; an entry without '=' is taken whole, as find then
    // gives npos.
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

// Runs the program with `environment` and a SIGTERM already waiting for it as
// it starts, as one sent the moment it was started would: blocked and sent
// before the exec, the signal waits through it.
Outcome run_with_an_end_request_waiting(const std::vector<std::string>& environment) {
  const TemporaryFile out, err;
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(KELVARON_BIN), nullptr};
  const pid_t child = fork();
  if (child == 0) {  // only async-signal-safe calls from here
    const int out_file = open(out.path().c_str(), O_WRONLY | O_TRUNC);
    const int err_file = open(err.path().c_str(), O_WRONLY | O_TRUNC);
    if (out_file < 0 || err_file < 0 || dup2(out_file, STDOUT_FILENO) < 0 || dup2(err_file, STDERR_FILENO) < 0)
      _exit(126);
    sigset_t end;
    sigemptyset(&end);
    sigaddset(&end, SIGTERM);
    sigprocmask(SIG_BLOCK, &end, nullptr);
    kill(getpid(), SIGTERM);
    execve(KELVARON_BIN, argv, envp.data());
    _exit(127);
  }
  Outcome run;
  if (child < 0) return run;
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  run.out = out.content();
  run.err = err.content();
  return run;
}

// A request to end (a logout, a service manager's stop) that comes before
// the GUI library starts ends the program there: nothing is opened, so a
// display nobody answers is never tried.
TEST(Startup, AnEndRequestBeforeTheGuiLibraryStartsEndsWithZeroAndNoMessage) {
  std::vector<std::string> environment = environment_without_display();
  environment.push_back("DISPLAY=:4242");
  const Outcome run = run_with_an_end_request_waiting(environment);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kelvaron::test
