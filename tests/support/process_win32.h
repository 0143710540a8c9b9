// Runs a built program as a process on Windows: input on stdin, both outputs
// captured, and its exit status.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaron::test {

struct Outcome {
  int exit_status = -1;  // the process's exit code
  std::string out;
  std::string err;
};

// A file in the test's temporary folder, removed again at the end of the scope.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view content = {}) {
    static std::atomic<unsigned> count{0};
    path_ =
        testing::TempDir() + "kelvaron-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++);
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot create " + path_);
    if (!file.write(content.data(), static_cast<std::streamsize>(content.size())))
      throw std::runtime_error("cannot write " + path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { std::remove(path_.c_str()); }

  const std::string& path() const { return path_; }
  std::string content() const {
    std::ifstream file(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// One argument as the C runtime splits a command line back into argv:
// quoted, with the backslashes before a quote (or before the closing quote)
// doubled.
inline std::string quoted_argument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// Runs `program` with `arguments`, `input` on stdin and the environment
// `environment` ("NAME=value" entries; this process's own when empty). Both
// outputs go to files, so a chatty run cannot block on a full pipe.
inline Outcome run_process(const std::string& program, std::string_view input,
                           const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& environment = {}) {
  const TemporaryFile in(input), out, err;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
    const HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    return handle;
  };
  const HANDLE handles[] = {open(in.path(), GENERIC_READ, OPEN_EXISTING),
                            open(out.path(), GENERIC_WRITE, TRUNCATE_EXISTING),
                            open(err.path(), GENERIC_WRITE, TRUNCATE_EXISTING)};

  std::string command_line = quoted_argument(program);
  for (const std::string& argument : arguments) command_line += " " + quoted_argument(argument);
  std::string block;  // NAME=value\0...\0
  for (const std::string& entry : environment) block.append(entry).push_back('\0');
  block.push_back('\0');

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                      environment.empty() ? nullptr : block.data(), nullptr, &startup, &child);
  for (const HANDLE handle : handles) CloseHandle(handle);
  if (!started) throw std::runtime_error("cannot start " + program);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  Outcome run;
  run.exit_status = static_cast<int>(code);
  run.out = out.content();
  run.err = err.content();
  return run;
}

}  // namespace kelvaron::test
