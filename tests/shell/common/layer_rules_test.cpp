// The rules the layer applies the same on every platform.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "shell/platform/application.h"
#include "shell/platform/default_title.h"
#include "shell/platform/errors.h"

namespace {

TEST(LayerRules, DefaultTitleIsTheProgramFileNameCutAtItsFirstFullStop) {
  const struct {
    const char* name;
    const char* path;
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
  catch_and_report([] { throw std::runtime_error("kaputt"); });
  catch_and_report([] { throw 42; });
  catch_and_report([] {});
  EXPECT_EQ(boxes.shown, (std::vector<Text>{text_from_utf8("T: kaputt."), text_from_utf8("T: Unbekannter Fehler.")}));
}

}  // namespace
