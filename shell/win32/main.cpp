// The program entry on Windows. No arguments are read; the show mode comes
// from the starter's STARTUPINFO.
#include <windows.h>

#include "shell/platform/application.h"
#include "shell/program.h"
#include "shell/win32/time_settings.h"

namespace {

int startup_show_mode() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : show_default;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return run_program(startup_show_mode(), System::real(), follow_time_settings);
}
