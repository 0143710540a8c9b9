#include "shell/program.h"

#include "shell/platform/application.h"
#include "shell/platform/fonts.h"
#include "shell/unit1.h"

namespace {

// The greeting is designed for a script face; where that face is missing,
// take a script face the system has rather than its plain fallback: Windows'
// own first, then those of free systems.
void substitute_fonts() {
  substitute_font(text_from_utf8("ParkAvenue BT"),
                  {text_from_utf8("Segoe Script"), text_from_utf8("Script"), text_from_utf8("Z003"),
                   text_from_utf8("URW Chancery L"), text_from_utf8("TeX Gyre Chorus")});
}

}  // namespace

int run_program(int show_mode, System system, const std::function<void(TApplication&)>& prepare) {
  substitute_fonts();
  TApplication application(system);
  if (prepare) prepare(application);
  try {
    application.CreateForm(Form1);
  } catch (const std::exception& error) {
    application.ShowFatalError(error);
    return 1;
  }
  return application.Run(show_mode);
}
