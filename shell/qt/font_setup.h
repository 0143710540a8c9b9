// Reading the system's font configuration while the GUI library starts.
#pragma once

#include <thread>

// Reads fontconfig's configuration (its dozens of files, some 12 ms) on a
// thread of its own. The GUI library's start does not need it, and the first
// text the window measures waits for it; started before the one and awaited
// after it, the two overlap. Without a thread to spare, the library reads it
// itself as usual.
class FontSetupAhead {
 public:
  FontSetupAhead();
  // Waits for the reading.
  ~FontSetupAhead();
  FontSetupAhead(const FontSetupAhead&) = delete;
  FontSetupAhead& operator=(const FontSetupAhead&) = delete;

  // Returns once the configuration is read; call before the first font is used.
  void wait();

 private:
  std::thread reading_;
};
