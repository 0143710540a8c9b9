// The requests to end that a session sends a desktop program: SIGTERM (a
// logout, a service manager's stop), SIGHUP (its terminal gone) and SIGINT
// (Ctrl+C in a terminal).
#pragma once

#include <QSocketNotifier>
#include <functional>

// Records those signals instead of letting them kill the process. Needs no
// event loop: made first thing in main, so that a request sent while the
// program starts (the GUI library takes tenths of a second) ends it with 0
// as well. One at a time.
class EndSignals {
 public:
  EndSignals();
  // The program is ending: from now on those signals are ignored. A second
  // request (Ctrl+C pressed twice, a session manager that repeats itself)
  // may come while the process tears down; the first one was granted, and
  // the program ends with the status it was going to end with.
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Whether a request has come since construction.
  bool requested() const;

 private:
  friend class EndRequests;
  int pipe_[2] = {-1, -1};  // the read and the write end; a byte per request
};

class EndRequests {
 public:
  // From now on each request `recorded` holds calls `on_request` from the
  // event loop; requests that came before, at the loop's first turn.
  EndRequests(const EndSignals& recorded, std::function<void()> on_request);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

 private:
  void drain();

  std::function<void()> on_request_;
  int read_end_;
  QSocketNotifier* notifier_ = nullptr;
};
