// Runs a built program as a process on Linux: input on stdin, both outputs
// captured, and its exit status; or talks with it line by line.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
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

// A program run with a pipe to its stdin and one from its stdout, for a
// test that talks with it line by line; its stderr is this process's own.
class Conversation {
 public:
  explicit Conversation(const std::string& program) {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (pipe2(from_child, O_CLOEXEC) != 0) {
      close(to_child[0]);
      close(to_child[1]);
      throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int spawn_error = posix_spawn(&child_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    if (spawn_error != 0) {
      child_ = -1;
      throw std::runtime_error("cannot start " + program);
    }
  }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;
  ~Conversation() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      finish();
    }
    close_input();
    close(output_);
  }

  bool write_line(std::string_view line) {
    const std::string text = std::string(line) + "\n";
    return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // The next line of its output without the line end; none when the output
  // ends or `timeout` passes first.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (buffer_.find('\n') == std::string::npos) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd readable{output_, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t got = read(output_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t end = buffer_.find('\n');
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }

  // Ends its input and waits for it to end; returns the exit status as Outcome has it.
  int finish() {
    close_input();
    if (child_ > 0) {
      int status = 0;
      waitpid(child_, &status, 0);
      child_ = -1;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return exit_status_;
  }

 private:
  void close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  pid_t child_ = -1;
  int exit_status_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

}  // namespace kelvaron::test
