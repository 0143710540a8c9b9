#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "shell/program.h"
#include "window_fixture.h"

namespace kelvaron::test {
namespace {

const Reading eighteenth_birthday{2024, 8, 2, 16, 30, 0, 0};

// The tick inside the window's creation fills everything before the window
// is ever shown: the design-time captions never appear.
TEST_F(WindowTest, FirstDisplayIsFilledBeforeAnyTimerEvent) {
  start(eighteenth_birthday);
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_EQ(labels(), expected_labels(eighteenth_birthday));
  EXPECT_EQ(Form1->Label4->caption(), QStringLiteral("Herzlichen Glückwunsch zum 18. Geburtstag!  "));
  EXPECT_EQ(application->Title(), QStringLiteral("Kelvaron"));
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Kelvaron"));
  EXPECT_EQ(Form1->windowIconText(), QStringLiteral("Kelvaron"));
  EXPECT_EQ(Form1->StaticText1->caption(), QStringLiteral("Wie alt ist Mirtu jetzt eigentlich schon?"));
  EXPECT_EQ(application->MainForm(), Form1);
  EXPECT_TRUE(boxes.empty());
}

// Label1 to Label4 take the years, clock, weeks and greeting texts, in that order.
TEST_F(WindowTest, LabelsCarryTheirTexts) {
  const struct {
    const char* name;
    Reading at;
  } rows[] = {
      {"birthday", eighteenth_birthday},
      {"weeks form in the first months", {2006, 12, 29, 15, 30, 15, 250}},
      {"clock before birth", {2006, 8, 2, 13, 2, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    start(row.at);
    EXPECT_EQ(labels(), expected_labels(row.at));
  }
  EXPECT_EQ(Form1->Label1->caption(), QStringLiteral("Uhr stellen!"));
}

TEST_F(WindowTest, EveryTickReckonsFromTheClock) {
  start({2006, 9, 2, 14, 1, 59, 999});
  const Reading after_a_suspend{2024, 5, 17, 9, 41, 7, 0};
  tick(after_a_suspend);
  EXPECT_EQ(Form1->Label1->caption(), QStringLiteral("17 Jahre,  9 Monate, 14 Tage "));
  EXPECT_EQ(Form1->Label3->caption(), QString());
}

// A label given the text it already shows is neither resized nor repainted,
// so a line that stays the same from one tick to the next does not flicker.
TEST_F(WindowTest, SettingTheTextALabelShowsLeavesItAlone) {
  start(eighteenth_birthday);
  Form1->Label1->setFixedSize(5, 5);
  Form1->Label1->setCaption(Form1->Label1->caption());
  EXPECT_EQ(Form1->Label1->size(), QSize(5, 5));
}

// From 9999-08-02 on the reckoning leaves the calendar; the tick's error is
// shown in a box captioned with the application title, the display keeps
// the previous tick's texts, and the timer goes on.
TEST_F(WindowTest, AnErrorInATickIsShownAndTheDisplayKept) {
  const Reading before_the_end{9999, 8, 1, 14, 1, 0, 0};  // the last whole day that recalculates cleanly
  start(before_the_end);
  const std::vector<QString> shown = labels();
  const std::size_t armed_before = system.settings.size();

  tick({9999, 8, 2, 0, 0, 0, 0});
  EXPECT_EQ(boxes, (std::vector<Box>{{"Kelvaron", "Ungültiges Argument zum Codieren des Datums."}}));
  EXPECT_EQ(labels(), shown);
  EXPECT_EQ(system.settings.size(), armed_before + 1) << "the timer was not re-armed";

  const Reading a_second_later{9999, 8, 2, 0, 0, 1, 0};
  tick(a_second_later);
  EXPECT_EQ(boxes.size(), 1u) << "the same whole day does not recalculate again";
  EXPECT_EQ(Form1->Label2->caption(), expected_clocktext(a_second_later));
}

// An error box waits for the person inside the tick that opened it; the
// ticks that come meanwhile update the clock line behind it.
TEST_F(WindowTest, TicksGoOnBehindAnOpenErrorBox) {
  start({9999, 8, 1, 14, 1, 0, 0});
  const Reading while_open{9999, 8, 2, 0, 0, 1, 0};
  std::vector<QString> behind_the_box;
  bool ticked_behind = false;
  system.while_box_open = [&] {
    if (std::exchange(ticked_behind, true)) return;  // behind the first box only
    ASSERT_TRUE(system.alarms_made.front()->armed) << "no tick comes while the box is open";
    tick(while_open);
    behind_the_box.push_back(Form1->Label2->caption());
  };
  tick({9999, 8, 2, 0, 0, 0, 0});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(behind_the_box, std::vector<QString>{expected_clocktext(while_open)});
}

// An error in the creation hook is shown, the rest of the hook is skipped,
// and the window is still created; its labels keep their design captions
// until a tick succeeds, and the minimize notification is never bound.
TEST_F(WindowTest, AnErrorInTheCreationHookLeavesTheWindowUp) {
  start({9999, 8, 2, 0, 0, 0, 0});
  ASSERT_NE(Form1, nullptr);
  // No title step has run yet: the caption is the default title, made from
  // the program file's name.
  EXPECT_EQ(boxes, (std::vector<Box>{{"shell_test", "Ungültiges Argument zum Codieren des Datums."}}));
  EXPECT_EQ(labels(), (std::vector<QString>{"Label1", "Label2", "Label3", "Label4"}));
  application->Minimize();
  EXPECT_EQ(minimized, 0);
  const Reading a_second_later{9999, 8, 2, 0, 0, 1, 0};
  tick(a_second_later);
  EXPECT_EQ(Form1->Label2->caption(), expected_clocktext(a_second_later));
}

TEST_F(WindowTest, NoTimerMeansNoWindowAndExitCodeOne) {
  system.timers_available = false;
  system.time = instant_of(eighteenth_birthday);
  EXPECT_EQ(run_program(show_default, system.system()), 1);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(
      boxes,
      (std::vector<Box>{{"Anwendungsfehler", "Fehler beim Lesen von Timer1.OnTimer: Nicht genügend Timer verfügbar"}}));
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
