// The program entry: no arguments are read; the window does the rest.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "shell/platform/application.h"
#include "shell/unit1.h"

namespace {

bool has_display() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The greeting is designed for a script face; where that face is missing,
// take a calligraphic one rather than the system's plain fallback.
void substitute_fonts() { QFont::insertSubstitutions("ParkAvenue BT", {"Z003", "URW Chancery L", "TeX Gyre Chorus"}); }

// X11 and Wayland hand a program no show mode; it shows normally.
int platform_show_mode() { return show_default; }

}  // namespace

int main(int argc, char* argv[]) {
  if (!has_display()) {
    std::fputs(
        "kelvaron: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Start it from a desktop session, or in a virtual X server: xvfb-run -s '-dpi 96' kelvaron\n",
        stderr);
    return 1;
  }
  // The command line is not ours to read, and Qt gets none of it either.
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("kelvaron"), nullptr};
  QApplication qt(qt_argc, qt_argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvaron"));
  substitute_fonts();

  TApplication application;
  try {
    application.CreateForm(Form1);
  } catch (const std::exception& error) {
    TApplication::ShowFatalError(error);
    return 1;
  }
  return application.Run(platform_show_mode());
}
