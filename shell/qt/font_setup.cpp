#include "shell/qt/font_setup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontSetupAhead::FontSetupAhead() {
  try {
    // FcInit makes the configuration current for the whole process; a later
    // FcInit, such as the GUI library's, finds it and returns.
    reading_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: the reading is left to the library.
  }
}

FontSetupAhead::~FontSetupAhead() { wait(); }

void FontSetupAhead::wait() {
  if (reading_.joinable()) reading_.join();
}
