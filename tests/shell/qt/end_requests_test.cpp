// Requests to end, raised in this very process: a fault here ends the test
// binary by the signal, as it would end the program.
#include "shell/platform/qt/end_requests.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <cstring>

namespace {

constexpr int end_signals[] = {SIGTERM, SIGHUP, SIGINT};

// Puts back the process's own handling of the end signals at the end of the scope.
class KeptDispositions {
 public:
  KeptDispositions() {
    for (std::size_t i = 0; i < std::size(end_signals); ++i) sigaction(end_signals[i], nullptr, &kept_[i]);
  }
  ~KeptDispositions() {
    for (std::size_t i = 0; i < std::size(end_signals); ++i) sigaction(end_signals[i], &kept_[i], nullptr);
  }
  KeptDispositions(const KeptDispositions&) = delete;
  KeptDispositions& operator=(const KeptDispositions&) = delete;

 private:
  struct sigaction kept_[std::size(end_signals)]{};
};

// A second request that comes while the first is being handled reaches the
// event loop too, and one that comes once the requests are no longer taken
// (the program is ending) is ignored: neither ends the process.
TEST(EndRequestsTest, ASecondRequestWhileEndingKillsNothing) {
  const KeptDispositions kept;
  for (const int signal_number : end_signals) {
    SCOPED_TRACE(strsignal(signal_number));
    int taken = 0;
    {
      const EndSignals recorded;
      QEventLoop loop;
      const EndRequests requests(recorded, [&] {
        if (++taken == 1)
          raise(signal_number);
        else
          loop.quit();
      });
      raise(signal_number);
      QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    EXPECT_EQ(taken, 2);
    raise(signal_number);
  }
}

// A request that comes before there is an event loop to take it (the
// program is still starting) is recorded, and handed over at the loop's
// first turn.
TEST(EndRequestsTest, ARequestBeforeTheEventLoopIsKeptForIt) {
  const KeptDispositions kept;
  for (const int signal_number : end_signals) {
    SCOPED_TRACE(strsignal(signal_number));
    const EndSignals recorded;
    EXPECT_FALSE(recorded.requested());
    raise(signal_number);
    EXPECT_TRUE(recorded.requested());
    int taken = 0;
    QEventLoop loop;
    const EndRequests requests(recorded, [&] {
      ++taken;
      loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(taken, 1);
  }
}

}  // namespace
