#include <QEvent>

#include "window_fixture.h"

namespace kelvaron::test {
namespace {

const Reading at{2024, 8, 2, 16, 30, 0, 0};
const QString caption = QStringLiteral("Kelvaron");

// Counts the notifications the application raises, on top of the handlers
// the main window bound.
class MinimizedTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start(at);
    Form1->show();
    const TNotifyEvent minimize = application->OnMinimize;
    const TNotifyEvent restore = application->OnRestore;
    application->OnMinimize = [this, minimize](QObject* sender) {
      EXPECT_EQ(sender, application.get());
      ++minimize_calls;
      minimize(sender);
    };
    application->OnRestore = [this, restore](QObject* sender) {
      ++restore_calls;
      restore(sender);
    };
  }

  // Both places an X11 task bar reads: the icon name and the window title.
  std::pair<QString, QString> taskbar() const { return {Form1->windowIconText(), Form1->windowTitle()}; }

  int minimize_calls = 0;
  int restore_calls = 0;
};

TEST_F(MinimizedTest, MinimizedEntryShowsTheShortTextFromTheNextTick) {
  application->Minimize();
  EXPECT_EQ(minimized, 1);
  EXPECT_EQ(taskbar(), std::pair(caption, caption)) << "the handlers change only the flag";

  tick(at);
  EXPECT_EQ(taskbar(), std::pair(expected_shorttext(at), expected_shorttext(at)));
  EXPECT_EQ(Form1->caption(), caption);

  const Reading a_minute_later{2024, 8, 2, 16, 31, 0, 0};
  tick(a_minute_later);
  EXPECT_EQ(Form1->windowIconText(), expected_shorttext(a_minute_later));
  EXPECT_EQ(Form1->windowIconText(), QStringLiteral("18J 0M 0T 2h 29m "));
}

// The title bar shows the caption again the moment the window reappears;
// the icon name follows at the next tick.
TEST_F(MinimizedTest, RestoreBringsTheCaptionBack) {
  application->Minimize();
  tick(at);
  application->Restore();
  EXPECT_EQ(minimized, 0);
  EXPECT_EQ(taskbar(), std::pair(expected_shorttext(at), caption));
  tick(at);
  EXPECT_EQ(taskbar(), std::pair(caption, caption));
}

class TitleChanges : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::IconTextChange || event->type() == QEvent::WindowTitleChange) ++count;
    return false;
  }
};

TEST_F(MinimizedTest, MinimizeAndRestoreWithinOneIntervalChangeNothing) {
  TitleChanges changes;
  Form1->installEventFilter(&changes);
  application->Minimize();
  application->Restore();
  tick(at);
  EXPECT_EQ(taskbar(), std::pair(caption, caption));
  EXPECT_EQ(changes.count, 0);
}

// Only a real transition notifies; the window system's own minimize (the
// title-bar button, the task bar) goes the same way.
TEST_F(MinimizedTest, RepeatedCommandsNotifyOnce) {
  application->Restore();
  EXPECT_EQ(restore_calls, 0);
  Form1->setWindowState(Qt::WindowMinimized);  // as the window manager reports it
  application->Minimize();
  EXPECT_EQ(minimize_calls, 1);
  EXPECT_EQ(minimized, 1);
  Form1->setWindowState(Qt::WindowNoState);
  application->Restore();
  EXPECT_EQ(restore_calls, 1);
  EXPECT_EQ(minimized, 0);
}

TEST_F(MinimizedTest, MaximizingIsNotMinimizing) {
  Form1->showMaximized();
  tick(at);
  Form1->showNormal();
  tick(at);
  EXPECT_EQ(minimize_calls + restore_calls, 0);
  EXPECT_EQ(taskbar(), std::pair(caption, caption));

  Form1->showMaximized();
  application->Minimize();
  EXPECT_EQ(minimized, 1);
  application->Restore();
  EXPECT_EQ(minimized, 0);
  EXPECT_TRUE(Form1->isMaximized()) << "a maximized window comes back maximized";
}

}  // namespace
}  // namespace kelvaron::test
