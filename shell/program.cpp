#include "shell/program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "shell/platform/application.h"
#include "shell/unit1.h"

namespace {

// The greeting is designed for a script face; where that face is missing,
// take a calligraphic one rather than the system's plain fallback.
void substitute_fonts() { QFont::insertSubstitutions("ParkAvenue BT", {"Z003", "URW Chancery L", "TeX Gyre Chorus"}); }

// Read as what it is, XPM, which Qt reads itself: left to guess, the reader
// would load every image format plugin to ask each whether it is theirs.
QImage read_icon() {
  QImageReader reader(QStringLiteral(":/MAINICON"), "xpm");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace

int run_program(int show_mode, System system) {
  Q_INIT_RESOURCE(kelvaron);  // the icon lives in a static library
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(read_icon())));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kelvaron"));
  substitute_fonts();

  TApplication application(system);
  try {
    application.CreateForm(Form1);
  } catch (const std::exception& error) {
    application.ShowFatalError(error);
    return 1;
  }
  return application.Run(show_mode);
}
