// The program entry. No arguments are read: neither by the program nor by Qt.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "shell/platform/application.h"
#include "shell/program.h"

namespace {

bool has_display() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// X11 and Wayland hand a program no show mode: it shows normally.
int platform_show_mode() { return show_default; }

}  // namespace

int main(int argc, char* argv[]) {
  if (!has_display()) {
    std::fprintf(stderr,
                 "kelvaron: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a desktop session, or in a virtual X server:\n"
                 "  xvfb-run -s '-screen 0 1280x1024x24 -dpi 96' %s\n",
                 argc > 0 ? argv[0] : "kelvaron");
    return 1;
  }
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("kelvaron"), nullptr};
  QApplication qt(qt_argc, qt_argv);
  return run_program(platform_show_mode());
}
