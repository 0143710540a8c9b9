// Runs a built program as a process on Linux: input on stdin, both outputs
// captured, and its exit status.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace kelvaron::test {

struct Outcome {
  int exit_status = -1;  // the signal number, negated, when killed by one
  std::string out;
  std::string err;
};

// A file in the test's temporary folder, removed again at the end of the scope.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view content = {}) {
    std::string name = testing::TempDir() + "kelvaron-test-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) throw std::runtime_error("cannot create a file in " + testing::TempDir());
    const bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(descriptor);
    path_ = name;
    if (!written) throw std::runtime_error("cannot write " + path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { unlink(path_.c_str()); }

  const std::string& path() const { return path_; }
  std::string content() const {
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// Runs `program` with `arguments`, `input` on stdin and the environment
// `environment` ("NAME=value" entries; this process's own when empty). Both
// outputs go to files, so a chatty run cannot block on a full pipe.
inline Outcome run_process(const std::string& program, std::string_view input,
                           const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& environment = {}) {
  const TemporaryFile in(input), out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.path().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(), O_WRONLY | O_TRUNC, 0);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  pid_t child = 0;
  const int spawn_error =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(child, &status, 0);

  Outcome run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  run.out = out.content();
  run.err = err.content();
  return run;
}

}  // namespace kelvaron::test
