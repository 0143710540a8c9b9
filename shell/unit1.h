// The main window and the program's process-wide state.
#pragma once

#include <cstdint>

#include "age/age.h"
#include "age/texts.h"
#include "shell/platform/controls.h"
#include "shell/platform/form.h"
#include "shell/platform/timer.h"

class TForm1 : public TForm {
 public:
  TTimer* Timer1 = nullptr;
  TLabel* Label1 = nullptr;            // years, months and days, or the clock warning
  TLabel* Label2 = nullptr;            // hours, minutes and seconds
  TStaticText* StaticText1 = nullptr;  // the heading
  TLabel* Label3 = nullptr;            // the weeks form
  TLabel* Label4 = nullptr;            // the birthday greeting

  void Timer1Timer(TObject* sender);
  void FormCreate(TObject* sender);
  void setminimized(TObject* sender);
  void setnotminimized(TObject* sender);

 private:
  void titlestep(const kelvaron::DisplayTexts& texts);
};

extern TForm1* Form1;
extern kelvaron::AgeState agestate;
extern std::uint8_t minimized;  // 0 or 1; changed only by the two notifications

// TForm1's form resource (unit1_resource.cpp): TApplication::CreateForm loads it.
void load_form_resource(TForm1& form);
