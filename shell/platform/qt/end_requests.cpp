#include "shell/platform/qt/end_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

constexpr int end_signals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe, for the signal handler.
volatile sig_atomic_t write_end = -1;

// Only async-signal-safe calls here: the event loop learns of the signal
// from a byte in the pipe and does the rest.
extern "C" void on_end_signal(int signal_number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(signal_number);
  if (write_end >= 0) {
    const ssize_t written = write(write_end, &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a request
  }
  errno = saved_errno;
}

}  // namespace

EndRequests::EndRequests(std::function<void()> on_request) : on_request_(std::move(on_request)) {
  if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for the end signals");
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { drain(); });
  write_end = pipe_[1];
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : end_signals) sigaction(signal_number, &action, nullptr);
}

EndRequests::~EndRequests() {
  for (const int signal_number : end_signals) std::signal(signal_number, SIG_IGN);
  write_end = -1;
  delete notifier_;
  close(pipe_[0]);
  close(pipe_[1]);
}

void EndRequests::drain() {
  char bytes[16];
  bool requested = false;
  while (read(pipe_[0], bytes, sizeof bytes) > 0) requested = true;
  if (requested) on_request_();
}
