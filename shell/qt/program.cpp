#include "shell/qt/program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <memory>

#include "age/datetime.h"
#include "shell/platform/qt/application.h"
#include "shell/platform/qt/zone_watch.h"
#include "shell/resources/kelvaron.xpm"
#include "shell/unit1.h"

namespace {

// The greeting is designed for a script face; where that face is missing,
// take a calligraphic one rather than the system's plain fallback.
void substitute_fonts() { QFont::insertSubstitutions("ParkAvenue BT", {"Z003", "URW Chancery L", "TeX Gyre Chorus"}); }

// Built in as the XPM's own C array and read by QImage's built-in XPM reader:
// an image reader, even told the format, would first list and open every
// image format plugin to ask whether one of them reads it.
QImage main_icon() { return QImage(kelvaron_xpm); }

}  // namespace

int run_program(int show_mode, System system) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(main_icon())));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kelvaron"));
  substitute_fonts();

  // A zone named in TZ stays as named; the system's zone is followed, also
  // where its file changes in ways the C library does not notice itself.
  std::unique_ptr<ZoneWatch> zone_watch;
  if (std::getenv("TZ") == nullptr) zone_watch = std::make_unique<ZoneWatch>(kelvaron::forget_time_zone);

  TApplication application(system);
  try {
    application.CreateForm(Form1);
  } catch (const std::exception& error) {
    application.ShowFatalError(error);
    return 1;
  }
  return application.Run(show_mode);
}
