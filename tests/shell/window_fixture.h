// A fresh application with the main window's clock, system timers and error
// boxes handed in, on Qt's offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>
#include <memory>
#include <vector>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"
#include "shell/platform/application.h"
#include "shell/platform/timer.h"
#include "shell/unit1.h"
#include "tests/age/reading.h"

namespace kelvaron::test {

struct Box {
  QString caption;
  QString text;
  friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
  *out << '[' << box.caption.toStdString() << "] " << box.text.toStdString();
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
    localclock = [this] { return reading; };
    TTimer::start_system_timer = [this](QObject& receiver, int) {
      if (!timers_available) return 0;
      ++timers_started;
      timer_id = receiver.startTimer(60'000);  // a real id; the test fires it by hand
      return timer_id;
    };
    TApplication::show_error_box = [this](const QString& caption, const QString& text) {
      boxes.push_back({caption, text});
    };
  }

  void TearDown() override {
    application.reset();
    Form1 = nullptr;
    localclock = current_local_time;
    TTimer::start_system_timer = nullptr;
    TApplication::show_error_box = nullptr;
  }

  // Creates the application and its main window as the program does.
  void start(const Reading& at) {
    reading = at.value();
    application = std::make_unique<TApplication>();
    application->CreateForm(Form1);
  }

  // One expiry of Timer1 with the clock at `at`.
  void tick(const Reading& at) {
    reading = at.value();
    QTimerEvent event(timer_id);
    QCoreApplication::sendEvent(Form1->Timer1, &event);
  }

  std::vector<QString> labels() const {
    return {Form1->Label1->text(), Form1->Label2->text(), Form1->Label3->text(), Form1->Label4->text()};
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

  double reading = 0;
  bool timers_available = true;
  int timer_id = 0;
  int timers_started = 0;
  std::vector<Box> boxes;
  std::unique_ptr<TApplication> application;
};

}  // namespace kelvaron::test
