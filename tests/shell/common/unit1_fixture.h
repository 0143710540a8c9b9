// A fresh application with the main window, on a clock and error boxes the
// test holds, written against the layer's stated interface only; the
// timer goes off when the test says so, through the alarms it holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "shell/display_text.h"
#include "shell/platform/application.h"
#include "shell/unit1.h"
#include "tests/age/reading.h"
#include "tests/shell/common/fake_system.h"

namespace kelvaron::test {

// The instant at which a clock in UTC (the zone the shell's tests run in)
// reads `reading`.
inline WallTime utc_instant_of(const Reading& reading) {
  using namespace std::chrono;
  return sys_days{year{reading.year} / reading.month / reading.day} + hours{reading.hour} + minutes{reading.minute} +
         seconds{reading.second} + milliseconds{reading.millisecond};
}

inline Text text(const char* utf8) { return text_from_utf8(utf8); }

class MainWindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    agestate = {};
    minimized = 0;
    Form1 = nullptr;
  }

  void TearDown() override {
    application.reset();
    Form1 = nullptr;
  }

  // Creates the application and its main window as the program does.
  void start(const Reading& at) {
    system.time = utc_instant_of(at);
    application = std::make_unique<TApplication>(system.system());
    application->CreateForm(Form1);
  }

  void tick(const Reading& at) { system.go_off(utc_instant_of(at)); }

  std::vector<Text> labels() const {
    return {Form1->Label1->caption(), Form1->Label2->caption(), Form1->Label3->caption(), Form1->Label4->caption()};
  }

  // What the window must show for a reading on a fresh start, from the reckoning itself.
  static DisplayTexts fresh_texts(const Reading& at) {
    AgeState state{.birthtime = birth_instant()};
    const TimeOfAge time = updateage(state, at.value());
    return buildtexts(state, time);
  }

  static std::vector<Text> expected_labels(const Reading& at) {
    const DisplayTexts texts = fresh_texts(at);
    return {display_text(texts.yearstext), display_text(texts.clocktext), display_text(texts.weekstext),
            display_text(texts.greetingtext)};
  }

  // The clock line alone, for readings the calendar figures cannot reach.
  static Text expected_clocktext(const Reading& at) {
    AgeState state{.birthtime = birth_instant()};
    state.daycount = static_cast<std::int32_t>(truncate(at.value() - state.birthtime));  // keeps the gate shut
    const TimeOfAge time = updateage(state, at.value());
    return display_text(buildtexts(state, time).clocktext);
  }

  static Text expected_shorttext(const Reading& at) { return display_text(fresh_texts(at).shorttext); }

  FakeSystem system;
  std::vector<Box>& boxes = system.boxes;
  std::unique_ptr<TApplication> application;
};

// The behaviours the program has on every platform.
class Unit1 : public MainWindowFixture {};

}  // namespace kelvaron::test
