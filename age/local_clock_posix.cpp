// The local clock on Linux: the C library's zone (TZ or /etc/localtime).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "age/datetime.h"

namespace kelvaron {

namespace chr = std::chrono;

double local_time_value(chr::sys_time<chr::milliseconds> when) {
  const auto whole_seconds = chr::floor<chr::seconds>(when);
  const auto seconds = static_cast<std::time_t>(whole_seconds.time_since_epoch().count());
  const auto ms = static_cast<int>((when - whole_seconds).count());  // [0, 999]
  // localtime_r looks the zone up only once per process; tzset() looks again
  // (a stat of /etc/localtime, re-read when it changed). A zone named in TZ
  // is kept as named.
  tzset();
  std::tm local{};
  localtime_r(&seconds, &local);
  // Time zones of the "right/" family report a leap second as second 60;
  // it is shown as the 59th.
  return encode_reading(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        std::min(local.tm_sec, 59), ms);
}

double current_local_time() { return local_time_value(chr::floor<chr::milliseconds>(chr::system_clock::now())); }

// A zone read from a TZ string rather than a file: once it has been in use,
// the next lookup of the system's zone reads the file whatever its times say.
void forget_time_zone() {
  if (std::getenv("TZ") != nullptr) return;
  setenv("TZ", "UTC0", 1);
  tzset();
  unsetenv("TZ");
}

}  // namespace kelvaron
