#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "window_fixture.h"

namespace kelvaron::test {
namespace {

const Reading eighteenth_birthday{2024, 8, 2, 16, 30, 0, 0};

// The first display (tests/shell/common) is in place before the window is
// shown, and both places an X11 task bar reads carry the caption.
TEST_F(WindowTest, FirstDisplayIsThereBeforeTheWindowShows) {
  start(eighteenth_birthday);
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_EQ(labels(), expected_labels(eighteenth_birthday));
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Kelvaron"));
  EXPECT_EQ(Form1->windowIconText(), QStringLiteral("Kelvaron"));
}

// A label given the text it already shows is neither resized nor repainted,
// so a line that stays the same from one tick to the next does not flicker.
TEST_F(WindowTest, SettingTheTextALabelShowsLeavesItAlone) {
  start(eighteenth_birthday);
  Form1->Label1->setFixedSize(5, 5);
  Form1->Label1->setCaption(Form1->Label1->caption());
  EXPECT_EQ(Form1->Label1->size(), QSize(5, 5));
}

// Runs the event loop as the program does; `inside` runs once the loop is up,
// and the window is then closed, which ends the loop.
int run_and_close(TApplication& application, int show_mode, const std::function<void()>& inside) {
  QTimer::singleShot(0, [&] {
    inside();
    Form1->close();
  });
  return application.Run(show_mode);
}

TEST_F(WindowTest, ShowsCentredAndEndsWithExitCodeZero) {
  start(eighteenth_birthday);
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  const int code = run_and_close(*application, show_default, [&] {
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->frameGeometry().topLeft(), QPoint((desktop.width() - Form1->frameGeometry().width()) / 2,
                                                       (desktop.height() - Form1->frameGeometry().height()) / 2));
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(Form1->isVisible());
}

TEST_F(WindowTest, ShowModeMaximized) {
  start(eighteenth_birthday);
  run_and_close(*application, show_maximized, [&] {
    EXPECT_TRUE(Form1->isMaximized());
    EXPECT_EQ(minimized, 0);
  });
}

// Started minimized: the minimize runs before the loop and sets the flag;
// the first restore shows the window, centred, wherever it was put while
// minimized (a window manager places a window as it maps it).
TEST_F(WindowTest, ShowModeMinimizedWithoutActivation) {
  start(eighteenth_birthday);
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  run_and_close(*application, show_minimized_without_activation, [&] {
    EXPECT_EQ(minimized, 1);
    EXPECT_TRUE(Form1->isMinimized());
    Form1->move(3, 5);
    application->Restore();
    EXPECT_EQ(minimized, 0);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form1->isMinimized());
    EXPECT_EQ(Form1->frameGeometry().topLeft(), QPoint((desktop.width() - Form1->frameGeometry().width()) / 2,
                                                       (desktop.height() - Form1->frameGeometry().height()) / 2));
  });
}

}  // namespace
}  // namespace kelvaron::test
