// What a form is and does on every platform, declared once: the platform's
// TForm derives from it. resource_loaded is defined in the platform's
// form.cpp, the rest in form_base.cpp.
#pragma once

#include "shell/platform/object.h"
#include "shell/platform/text.h"

class FormBase {
 public:
  // The form's creation hook, bound by its resource.
  TNotifyEvent OnCreate;

  // Runs OnCreate with the form as sender; an error it raises is reported
  // (catch_and_report) and the rest of the hook skipped.
  void DoCreate();

  // The title-bar text the form was designed with; the program never
  // changes it. A task bar may show another text (see TApplication::Title).
  const Text& caption() const { return caption_; }

  // Platform. Completes the form once the controls of its resource are
  // made: takes the caption, fixes the size and sizes the text controls.
  void resource_loaded();

 protected:
  FormBase() = default;
  ~FormBase() = default;
  FormBase(const FormBase&) = delete;
  FormBase& operator=(const FormBase&) = delete;

  Text caption_;
};
