#include "shell/platform/qt/end_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

constexpr int end_signals[] = {SIGTERM, SIGHUP, SIGINT};

// For the signal handler: the write end of the pipe, and whether a request came.
volatile sig_atomic_t write_end = -1;
volatile sig_atomic_t request_came = 0;

// Only async-signal-safe calls here: the event loop learns of the signal
// from a byte in the pipe, code before the loop from the flag.
extern "C" void on_end_signal(int signal_number) {
  const int saved_errno = errno;
  request_came = 1;
  const char byte = static_cast<char>(signal_number);
  if (write_end >= 0) {
    const ssize_t written = write(write_end, &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a request
  }
  errno = saved_errno;
}

}  // namespace

EndSignals::EndSignals() {
  if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for the end signals");
  request_came = 0;
  write_end = pipe_[1];
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : end_signals) sigaction(signal_number, &action, nullptr);
  // A starter may hand those signals on blocked (the mask outlives exec),
  // and one may already wait, sent before this process could take it: it
  // comes now, as a request.
  sigset_t ours;
  sigemptyset(&ours);
  for (const int signal_number : end_signals) sigaddset(&ours, signal_number);
  sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}

EndSignals::~EndSignals() {
  for (const int signal_number : end_signals) std::signal(signal_number, SIG_IGN);
  write_end = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

bool EndSignals::requested() const { return request_came != 0; }

EndRequests::EndRequests(const EndSignals& recorded, std::function<void()> on_request)
    : on_request_(std::move(on_request)), read_end_(recorded.pipe_[0]) {
  // A pipe that already holds a byte is readable at once.
  notifier_ = new QSocketNotifier(read_end_, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { drain(); });
}

EndRequests::~EndRequests() { delete notifier_; }

void EndRequests::drain() {
  char bytes[16];
  bool requested = false;
  while (read(read_end_, bytes, sizeof bytes) > 0) requested = true;
  if (requested) on_request_();
}
