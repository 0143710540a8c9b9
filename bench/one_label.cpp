// The yardstick for the window's figures: the least a Qt Widgets program does
// to show a ticking text. One label in the same font as the window's clock
// line, its text set before the window is shown and changed once a second,
// just after the second turns, by a precise Qt timer. No reckoning, no
// layout of our own, no partial repaint.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTime>
#include <QTimer>

namespace {

QString clock_line() { return QTime::currentTime().toString(QStringLiteral("H' Stunden, 'm' Minuten, 's' Sekunden'")); }

int ms_to_next_second() { return 1000 - QTime::currentTime().msec() + 20; }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel label;
  label.setFont(QFont(QStringLiteral("Arial"), 20));
  label.setText(clock_line());
  label.setWindowTitle(QStringLiteral("one label"));
  label.resize(520, 204);
  label.show();

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    label.setText(clock_line());
    timer.start(ms_to_next_second());
  });
  timer.start(ms_to_next_second());
  return QApplication::exec();
}
