#include "shell/unit1.h"

#include "age/datetime.h"
#include "shell/display_text.h"
#include "shell/platform/application.h"

TForm1* Form1 = nullptr;
kelvaron::AgeState agestate;
std::uint8_t minimized = 0;

void TForm1::FormCreate(TObject*) {
  agestate.birthtime = kelvaron::birth_instant();
  Timer1Timer(this);
  minimized = 0;
  Application->OnMinimize = [this](TObject* sender) { setminimized(sender); };
  Application->OnRestore = [this](TObject* sender) { setnotminimized(sender); };
}

void TForm1::Timer1Timer(TObject* sender) {
  // A tick of the timer reckons from the reading the timer scheduled the
  // next tick by; the one that creating the window runs reads the clock.
  const WallTime now = sender == Timer1 ? Timer1->reading() : Application->wall_clock_now();
  const kelvaron::TimeOfAge time = kelvaron::updateage(agestate, kelvaron::local_time_value(now));
  const kelvaron::DisplayTexts texts = kelvaron::buildtexts(agestate, time);
  // Nothing is shown before every text is built, so the labels and the title
  // always belong to one tick, and a failed tick leaves the previous one up.
  Label1->setCaption(display_text(texts.yearstext));
  Label2->setCaption(display_text(texts.clocktext));
  Label3->setCaption(display_text(texts.weekstext));
  Label4->setCaption(display_text(texts.greetingtext));
  titlestep(texts);
}

void TForm1::titlestep(const kelvaron::DisplayTexts& texts) {
  Application->setTitle(minimized != 0 ? display_text(texts.shorttext) : Form1->caption());
}

void TForm1::setminimized(TObject*) { minimized = 1; }

void TForm1::setnotminimized(TObject*) { minimized = 0; }
