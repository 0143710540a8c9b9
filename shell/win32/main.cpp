// The program entry on Windows. No arguments are read; the show mode comes
// from the starter's STARTUPINFO.
#include <windows.h>

#include <exception>

#include "age/datetime.h"
#include "shell/platform/win32/application.h"
#include "shell/platform/win32/scale.h"
#include "shell/unit1.h"

namespace {

int startup_show_mode() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : show_default;
}

// The greeting is designed for a script face; where that face is missing,
// take a script face the system has rather than its plain fallback.
void substitute_fonts() {
  substitute_font(L"ParkAvenue BT", {L"Segoe Script", L"Script", L"Z003", L"URW Chancery L", L"TeX Gyre Chorus"});
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  substitute_fonts();
  TApplication application;
  // The clock keeps the zone's rules of the year until the system says they may have changed.
  application.OnTimeSettingsChange = [](TObject*) { kelvaron::forget_time_zone(); };
  try {
    application.CreateForm(Form1);
  } catch (const std::exception& error) {
    application.ShowFatalError(error);
    return 1;
  }
  return application.Run(startup_show_mode());
}
