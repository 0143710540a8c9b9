// The main window's behaviours, through the layer's stated interface, on
// each platform's layer.
#include <utility>

#include "shell/program.h"
#include "tests/shell/common/unit1_fixture.h"

namespace kelvaron::test {
namespace {

const Reading eighteenth_birthday{2024, 8, 2, 16, 30, 0, 0};
const Reading before_the_end{9999, 8, 1, 14, 1, 0, 0};  // the last whole day that recalculates cleanly
const Reading the_end{9999, 8, 2, 0, 0, 0, 0};          // the reckoning leaves the calendar
const Reading a_second_after_the_end{9999, 8, 2, 0, 0, 1, 0};

// The tick inside the window's creation fills everything before the window
// is ever shown: the design-time captions never appear.
TEST_F(Unit1, FirstDisplayIsFilledBeforeAnyTimerEvent) {
  start(eighteenth_birthday);
  EXPECT_EQ(labels(), expected_labels(eighteenth_birthday));
  EXPECT_EQ(Form1->Label4->caption(), text("Herzlichen Glückwunsch zum 18. Geburtstag!  "));
  EXPECT_EQ(Form1->StaticText1->caption(), text("Wie alt ist Mirtu jetzt eigentlich schon?"));
  EXPECT_EQ(Form1->caption(), text("Kelvaron"));
  EXPECT_EQ(application->Title(), text("Kelvaron"));
  EXPECT_EQ(application->MainForm(), Form1);
  EXPECT_TRUE(boxes.empty());
}

// Label1 to Label4 take the years, clock, weeks and greeting texts, in that
// order, and every tick reckons from the clock alone.
TEST_F(Unit1, LabelsCarryTheirTexts) {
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
  EXPECT_EQ(Form1->Label1->caption(), text("Uhr stellen!"));

  const Reading after_a_suspend{2024, 5, 17, 9, 41, 7, 0};
  tick(after_a_suspend);
  EXPECT_EQ(Form1->Label1->caption(), text("17 Jahre,  9 Monate, 14 Tage "));
  EXPECT_EQ(Form1->Label3->caption(), Text());
}

// The notifications change only the flag; the title follows at the next
// tick: the short text while minimized, the caption otherwise.
TEST_F(Unit1, MinimizedFlagAndTitleStep) {
  start(eighteenth_birthday);
  const Text shorttext = display_text(fresh_texts(eighteenth_birthday).shorttext);
  const struct {
    const char* name;
    void (TApplication::*command)();
    std::uint8_t flag;
    Text title_before_tick;
    Text title_after_tick;
  } steps[] = {
      {"restore while not minimized", &TApplication::Restore, 0, text("Kelvaron"), text("Kelvaron")},
      {"minimize", &TApplication::Minimize, 1, text("Kelvaron"), shorttext},
      {"minimize again", &TApplication::Minimize, 1, shorttext, shorttext},
      {"restore", &TApplication::Restore, 0, shorttext, text("Kelvaron")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    (application.get()->*step.command)();
    EXPECT_EQ(minimized, step.flag);
    EXPECT_EQ(application->Title(), step.title_before_tick);
    tick(eighteenth_birthday);
    EXPECT_EQ(application->Title(), step.title_after_tick);
    EXPECT_EQ(Form1->caption(), text("Kelvaron")) << "the main window's own caption stays";
  }

  // While minimized, an error box carries the short text as its caption.
  application->Minimize();
  tick(eighteenth_birthday);
  application->HandleException(std::runtime_error("kaputt"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (Box{shorttext, text("kaputt.")}));
}

// The tick's error is shown in a box captioned with the application title,
// the display keeps the previous tick's texts, and the timer goes on.
TEST_F(Unit1, AnErrorInATickIsShownAndTheDisplayKept) {
  start(before_the_end);
  const std::vector<Text> shown = labels();

  tick(the_end);
  EXPECT_EQ(boxes, (std::vector<Box>{{text("Kelvaron"), text("Ungültiges Argument zum Codieren des Datums.")}}));
  EXPECT_EQ(labels(), shown);
  EXPECT_TRUE(system.running()) << "the timer goes on";

  tick(a_second_after_the_end);
  EXPECT_EQ(boxes.size(), 1u) << "the same whole day does not recalculate again";
  EXPECT_EQ(Form1->Label2->caption(), expected_clocktext(a_second_after_the_end));
}

// An error box waits for the person inside the tick that opened it; the
// ticks that come meanwhile update the clock line behind it.
TEST_F(Unit1, TicksGoOnBehindAnOpenErrorBox) {
  start(before_the_end);
  std::vector<Text> behind_the_box;
  bool ticked_behind = false;
  system.while_box_open = [&] {
    if (std::exchange(ticked_behind, true)) return;  // behind the first box only
    ASSERT_TRUE(system.running()) << "no tick comes while the box is open";
    tick(a_second_after_the_end);
    behind_the_box.push_back(Form1->Label2->caption());
  };
  tick(the_end);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(behind_the_box, std::vector<Text>{expected_clocktext(a_second_after_the_end)});
}

// Past the calendar's end every tick fails. While its box is open the ticks
// go on behind it and fail too, but show no box of their own: boxes never
// nest. Once it is closed, the next failure shows one again.
TEST_F(Unit1, OneErrorBoxAtATimeFromTheTicks) {
  const Reading past_the_calendar{10000, 1, 1, 0, 0, 0, 0};
  const Reading a_second_later{10000, 1, 1, 0, 0, 1, 0};
  start(before_the_end);
  int ticks_behind = 0;
  system.while_box_open = [&] {
    for (int second = 2; second < 12; ++second) {
      tick({10000, 1, 1, 0, 0, second, 0});
      ++ticks_behind;
    }
  };
  tick(past_the_calendar);
  EXPECT_EQ(ticks_behind, 10);
  EXPECT_EQ(boxes.size(), 1u) << "ten failing ticks behind the open box";
  system.while_box_open = nullptr;
  tick(a_second_later);
  EXPECT_EQ(boxes.size(), 2u) << "the box was closed";
}

// An error in the creation hook is shown, the rest of the hook is skipped,
// and the window is still created; its labels keep their design captions
// until a tick succeeds, and the minimize notification is never bound.
TEST_F(Unit1, AnErrorInTheCreationHookLeavesTheWindowUp) {
  start(the_end);
  ASSERT_NE(Form1, nullptr);
  // No title step has run yet: the caption is the default title, made from
  // the program file's name.
  EXPECT_EQ(boxes, (std::vector<Box>{{text("unit1_test"), text("Ungültiges Argument zum Codieren des Datums.")}}));
  EXPECT_EQ(labels(), (std::vector<Text>{text("Label1"), text("Label2"), text("Label3"), text("Label4")}));
  application->Minimize();
  EXPECT_EQ(minimized, 0);
  tick(a_second_after_the_end);
  EXPECT_EQ(Form1->Label2->caption(), expected_clocktext(a_second_after_the_end));
}

// A person can always close the program: while the creation hook's error
// box is open the window is already the main form, so its close ends the
// program (with 0) and the window is never shown.
TEST_F(Unit1, AnEndAskedForWhileTheCreationHooksBoxIsOpenEndsTheProgram) {
  system.time = utc_instant_of(the_end);
  TForm* main_form_behind_the_box = nullptr;
  system.while_box_open = [&] {
    main_form_behind_the_box = Application->MainForm();
    Application->Terminate();  // what the main form's close does
  };
  EXPECT_EQ(run_program(show_default, system.system()), 0);
  EXPECT_EQ(boxes.size(), 1u);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(main_form_behind_the_box, Form1);
}

TEST_F(Unit1, NoTimerMeansNoWindowAndExitCodeOne) {
  system.timers_available = false;
  system.time = utc_instant_of(eighteenth_birthday);
  EXPECT_EQ(run_program(show_default, system.system()), 1);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(boxes, (std::vector<Box>{{text("Anwendungsfehler"),
                                      text("Fehler beim Lesen von Timer1.OnTimer: Nicht genügend Timer verfügbar")}}));
}

}  // namespace
}  // namespace kelvaron::test
