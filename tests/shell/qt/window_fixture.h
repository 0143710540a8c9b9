// A fresh application with the main window's clock, alarms and error boxes
// handed in, on Qt's offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "shell/platform/qt/application.h"
#include "shell/platform/timer.h"
#include "shell/unit1.h"
#include "tests/age/reading.h"
#include "tests/shell/common/fake_system.h"

namespace kelvaron::test {

// The instant at which a clock in UTC (the zone the shell's tests run in)
// reads `reading`.
inline WallTime instant_of(const Reading& reading) {
  using namespace std::chrono;
  return sys_days{year{reading.year} / reading.month / reading.day} + hours{reading.hour} + minutes{reading.minute} +
         seconds{reading.second} + milliseconds{reading.millisecond};
}

// What the window must show for a reading on a fresh start, from the reckoning itself.
inline DisplayTexts fresh_texts(double reading) {
  AgeState state{.birthtime = birth_instant()};
  const TimeOfAge time = updateage(state, reading);
  DisplayTexts texts = buildtexts(state, time);
  for (std::string* text :
       {&texts.yearstext, &texts.clocktext, &texts.weekstext, &texts.greetingtext, &texts.shorttext})
    *text = to_utf8(*text);
  return texts;
}

class WindowTest : public testing::Test {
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
    system.time = instant_of(at);
    application = std::make_unique<TApplication>(system.system());
    application->CreateForm(Form1);
  }

  // One expiry of Timer1 with the clock at `at`.
  void tick(const Reading& at) { system.go_off(instant_of(at)); }

  std::vector<QString> labels() const {
    return {Form1->Label1->caption(), Form1->Label2->caption(), Form1->Label3->caption(), Form1->Label4->caption()};
  }

  static std::vector<QString> expected_labels(const Reading& at) {
    const DisplayTexts texts = fresh_texts(at.value());
    return {QString::fromStdString(texts.yearstext), QString::fromStdString(texts.clocktext),
            QString::fromStdString(texts.weekstext), QString::fromStdString(texts.greetingtext)};
  }

  // The clock line alone, for readings the calendar figures cannot reach.
  static QString expected_clocktext(const Reading& at) {
    AgeState state{.birthtime = birth_instant()};
    state.daycount = static_cast<std::int32_t>(truncate(at.value() - state.birthtime));  // keeps the gate shut
    const TimeOfAge time = updateage(state, at.value());
    return QString::fromStdString(to_utf8(buildtexts(state, time).clocktext));
  }

  static QString expected_shorttext(const Reading& at) {
    return QString::fromStdString(fresh_texts(at.value()).shorttext);
  }

  FakeSystem system;
  std::vector<Box>& boxes = system.boxes;
  std::unique_ptr<TApplication> application;
};

}  // namespace kelvaron::test
