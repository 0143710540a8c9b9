// The program entry. No arguments are read: neither by the program nor by Qt.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "age/datetime.h"
#include "shell/platform/application.h"
#include "shell/platform/qt/end_requests.h"
#include "shell/platform/qt/zone_watch.h"
#include "shell/program.h"
#include "shell/qt/display.h"
#include "shell/resources/icon_sizes.h"
#include "shell/resources/kelvaron.xpm"

namespace {

// X11 and Wayland hand a program no show mode: it shows normally.
int platform_show_mode() { return show_default; }

// While the GUI library starts, its fatal error (no platform could be
// started) ends the program with status 1 and says what was tried, instead
// of aborting with advice to reinstall. Qt's warnings before it, which name
// the cause, go out as usual.
const DisplayChoice* starting_on = nullptr;
QtMessageHandler qt_handler = nullptr;

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && starting_on != nullptr) {
    std::fprintf(stderr, "kelvaron: cannot open the window on %s.\n%s", starting_on->description.c_str(),
                 starting_on->advice.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  qt_handler(type, context, message);
}

// Built in as the XPM's own C array and read by QImage's built-in XPM reader:
// an image reader, even told the format, would first list and open every
// image format plugin to ask whether one of them reads it.
QImage main_icon() { return QImage(kelvaron_xpm); }

}  // namespace

int main(int argc, char* argv[]) {
  // A logout, a service manager's stop or Ctrl+C closes the window as the
  // user would, and the program ends with 0; also while it starts: a request
  // that comes until the GUI library is up ends it before the window is made,
  // a later one at the event loop's first turn.
  const EndSignals end_signals;
  const std::optional<DisplayChoice> choice =
      choose_display(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!choice) {
    std::fputs(no_display_message(argc > 0 ? argv[0] : "kelvaron").c_str(), stderr);
    return 1;
  }
  if (!choice->platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice->platform));
  prefer_drawing_through_the_connection();
  if (end_signals.requested()) return 0;

  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("kelvaron"), nullptr};
  starting_on = &*choice;
  qt_handler = qInstallMessageHandler(on_qt_message);
  QApplication qt(qt_argc, qt_argv);
  starting_on = nullptr;
  if (end_signals.requested()) return 0;
  const EndRequests end_requests(end_signals, [] {
    if (Application != nullptr) Application->Terminate();
  });
  QApplication::setWindowIcon(icon_in_every_size(main_icon()));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kelvaron"));
  // The texts are German; assistive tools ask the application's locale for it.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // A zone named in TZ stays as named; the system's zone is followed, also
  // where its file changes in ways the C library does not notice itself.
  std::unique_ptr<ZoneWatch> zone_watch;
  if (std::getenv("TZ") == nullptr) zone_watch = std::make_unique<ZoneWatch>(kelvaron::forget_time_zone);
  return run_program(platform_show_mode());
}
