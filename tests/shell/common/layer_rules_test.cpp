// The rules the layer applies the same on every platform.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "shell/platform/application.h"
#include "shell/platform/controls.h"
#include "shell/platform/default_title.h"
#include "shell/platform/errors.h"
#include "tests/shell/common/native_probe.h"
#include "tests/shell/common/notifications.h"
#include "tests/shell/common/unit1_fixture.h"

namespace kelvaron::test {
namespace {

const Reading eighteenth_birthday{2024, 8, 2, 16, 30, 0, 0};

// The rules the shared classes decide, seen where each window system is
// asked: on the Qt layer and, under Wine, on the Win32 one.
class SharedRules : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    start(eighteenth_birthday);
    // start() must have run, since it sets the Form1 dereferenced here. The probe watches from its
    // creation, so it is made before the form is shown.
    probe = std::make_unique<NativeProbe>(*Form1, *Form1->Label2);
    probe->show_main_form();
    // Bound after start(), because creating the form binds handlers of its own, which would
    // otherwise replace these.
    notifications.count(*application);
  }
  void TearDown() override {
    // The probe watches the form and its label, so it goes before the base class destroys the
    // application and clears Form1.
    probe.reset();
    MainWindowFixture::TearDown();
  }

  std::unique_ptr<NativeProbe> probe;
  Notifications notifications;
};

TEST_F(SharedRules, OnlyADifferentTitleIsHandedToTheWindowSystem) {
  // Creating and showing the window may already have handed over titles, so the checks compare
  // with this count instead of with zero.
  const int at_start = probe->title_changes();
  application->setTitle(application->Title());
  EXPECT_EQ(probe->title_changes(), at_start) << "the title already shown";
  application->setTitle(text("18J 0M 0T 2h 28m "));
  const int after_one = probe->title_changes();
  EXPECT_GT(after_one, at_start);
  application->setTitle(text("18J 0M 0T 2h 28m "));
  EXPECT_EQ(probe->title_changes(), after_one) << "the same title again";
  EXPECT_EQ(application->Title(), text("18J 0M 0T 2h 28m "));
}

// Whoever asks, and however often: one notification per real change.
TEST_F(SharedRules, MinimizeAndRestoreNotifyOncePerRealChange) {
  const struct {
    const char* name;
    void (TApplication::*command)();
    // Running totals since SetUp, not counts per step: the second minimize still expects 1 and 0,
    // and the last restore ends at 2 and 2.
    int minimizes, restores;
  } steps[] = {
      {"restore while shown", &TApplication::Restore, 0, 0}, {"minimize", &TApplication::Minimize, 1, 0},
      {"minimize again", &TApplication::Minimize, 1, 0},     {"restore", &TApplication::Restore, 1, 1},
      {"restore again", &TApplication::Restore, 1, 1},       {"minimize once more", &TApplication::Minimize, 2, 1},
      {"and restore", &TApplication::Restore, 2, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    (application.get()->*step.command)();
    EXPECT_EQ(notifications.minimizes, step.minimizes);
    EXPECT_EQ(notifications.restores, step.restores);
  }
}

TEST_F(SharedRules, ALabelGivenTheTextItShowsIsLeftAlone) {
  TLabel& label = *Form1->Label2;
  label.setCaption(text("3 Stunden, 10 Minuten, 41 Sekunden "));
  // The answer is dropped on purpose: asking clears what the first caption caused, so the next
  // call tells of the second caption alone.
  probe->label_repainted();
  label.setCaption(text("3 Stunden, 10 Minuten, 41 Sekunden "));
  EXPECT_FALSE(probe->label_repainted()) << "the same text";
  label.setCaption(text("3 Stunden, 10 Minuten, 42 Sekunden "));
  EXPECT_TRUE(probe->label_repainted()) << "another text";
  EXPECT_EQ(label.caption(), text("3 Stunden, 10 Minuten, 42 Sekunden "));
}

TEST(LayerRules, DefaultTitleIsTheProgramFileNameCutAtItsFirstFullStop) {
  const struct {
    const char* name;
    const char* path;
    // Passed in with each row, so the Linux and the Windows way of splitting a path are both
    // tested on either platform.
    const char* separators;
    const char* title;
  } rows[] = {
      {"a Linux path", "/usr/bin/kelvaron", "/", "kelvaron"},
      {"a Windows path, all upper case", "C:\\Programme\\Kelvaron\\KELVARON.EXE", "\\/", "Kelvaron"},
      {"cut at the first full stop, folders' full stops aside", "/opt/v1.2/Kel.var.on", "/", "Kel"},
      {"the first character kept as it is", "/bin/xY_Z", "/", "xy_z"},
      {"a first character beyond ASCII kept whole", "/bin/ÄRGER", "/", "Ärger"},
      {"a backslash is no folder on Linux", "/bin/a\\B", "/", "a\\b"},
      {"nothing before the full stop", "/home/.Kelvaron", "/", ""},
      {"no name at all", "", "/", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8_from_text(default_title(row.path, row.separators)), row.title);
  }
}

TEST(LayerRules, ErrorBoxTextEndsInAFullStopUnlessItsLastCharacterSortsBefore) {
  // A full stop is added only when the last character sorts after one: "k" and "2" get it, while
  // "!", ")" and the full stop itself stay as they are. The row ending in "ü" needs an unsigned
  // comparison, as its last UTF-8 byte would be negative in a signed char. An empty message stays
  // empty.
  const struct {
    const char* message;
    const char* text;
  } rows[] = {
      {"kaputt", "kaputt."},
      {"kaputt.", "kaputt."},
      {"Timer1.OnTimer: 42", "Timer1.OnTimer: 42."},
      {"Fertig!", "Fertig!"},  // "!" sorts before "."
      {"(kaputt)", "(kaputt)"},
      {"Glück", "Glück."},
      {"Grüße ü", "Grüße ü."},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(error_box_text(row.message), row.text);
  }
}

// Whatever an action throws goes no further; what is no std::exception is
// reported with a text of its own.
TEST(LayerRules, CatchAndReportStopsEveryError) {
  struct Recorder : ErrorBoxes {
    // Caption and text are joined with nothing between, hence "T: kaputt." from the title "T: ".
    void show(const Text& caption, const Text& text) override { shown.push_back(caption + text); }
    std::vector<Text> shown;
  };
  struct Clock : WallClock {
    WallTime now() override { return {}; }
  };
  Recorder boxes;
  Clock clock;
  struct NoAlarms : AlarmSource {
    std::unique_ptr<Alarm> make(Alarm::Listener&) override { return nullptr; }
  } alarms;
  TApplication application({clock, alarms, boxes});
  application.setTitle(text_from_utf8("T: "));
  const ErrorReport report = application.error_report();
  catch_and_report([] { throw std::runtime_error("kaputt"); }, report);
  catch_and_report([] { throw 42; }, report);
  // An action that throws nothing must show no box, so two entries are expected from three calls.
  catch_and_report([] {}, report);
  EXPECT_EQ(boxes.shown, (std::vector<Text>{text_from_utf8("T: kaputt."), text_from_utf8("T: Unbekannter Fehler.")}));
}

// What a label repaints of a new text: all but the head and tail both texts
// share, less the characters next to the change (kerning, ligatures).
TEST(LayerRules, TextChangeLeavesTheSharedHeadAndTail) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
    // For 8 becoming 9 in "2 Stunden, 8 Sekunden ", the texts share 11 characters before the digit
    // and 10 after it; one less on each side gives 10 and 9. Neither count goes below 0. From
    // "aaa" to "aaaa" the head takes all three shared characters, which leaves none for the tail.
    std::optional<TextChange> change;
  } rows[] = {
      {"the same text: nothing at all", "2 Stunden, 8 Sekunden ", "2 Stunden, 8 Sekunden ", std::nullopt},
      {"a digit in the middle", "2 Stunden, 8 Sekunden ", "2 Stunden, 9 Sekunden ", TextChange{10, 9}},
      {"a digit more", "2 Stunden, 9 Sekunden ", "2 Stunden, 10 Sekunden ", TextChange{10, 9}},
      {"the first character", "9 Tage", "8 Tage", TextChange{0, 4}},
      {"the last character", "Tag 1", "Tag 2", TextChange{3, 0}},
      {"the text goes", "oder: 4 Wochen", "", TextChange{0, 0}},
      {"a text comes", "", "oder: 4 Wochen", TextChange{0, 0}},
      {"head and tail overlap: the tail is what is left", "aaa", "aaaa", TextChange{2, 0}},
      {"nothing shared", "18 Jahre", "Uhr stellen!", TextChange{0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<TextChange> change = text_change(text_from_utf8(row.before), text_from_utf8(row.after));
    // Stops at a mismatch, so that past the next line both optionals hold a value and may be
    // dereferenced.
    ASSERT_EQ(change.has_value(), row.change.has_value());
    if (!change) continue;
    EXPECT_EQ(change->head, row.change->head);
    EXPECT_EQ(change->tail, row.change->tail);
  }
}

}  // namespace
}  // namespace kelvaron::test
