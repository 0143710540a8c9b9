// The requests to end that a session sends a desktop program: SIGTERM (a
// logout, a service manager's stop), SIGHUP (its terminal gone) and SIGINT
// (Ctrl+C in a terminal).
#pragma once

#include <QSocketNotifier>
#include <functional>

class EndRequests {
 public:
  // From now on each of those signals calls `on_request` from the event loop
  // instead of killing the process.
  explicit EndRequests(std::function<void()> on_request);
  // The program is ending: from now on those signals are ignored. A second
  // request (Ctrl+C pressed twice, a session manager that repeats itself)
  // may come while the process tears down; the first one was granted, and
  // the program ends with the status it was going to end with.
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

 private:
  void drain();

  std::function<void()> on_request_;
  int pipe_[2] = {-1, -1};  // the read and the write end
  QSocketNotifier* notifier_ = nullptr;
};
