// A form: a top-level window made from a form resource. The rules are
// decided here; the platform part (qt/form.h, win32/form.h) is the window
// itself and reports what happened to it through FormEvents.
#pragma once

#include "shell/platform/errors.h"
#include "shell/platform/object.h"
#include "shell/platform/system.h"
#include "shell/platform/text.h"

#ifdef _WIN32
#include "shell/platform/win32/form.h"
#else
#include "shell/platform/qt/form.h"
#endif

class TApplication;

class TForm : public PlatformForm, private FormEvents {
 public:
  TForm() : PlatformForm(static_cast<FormEvents&>(*this)) {}

  // The form's creation hook, bound by its resource.
  TNotifyEvent OnCreate;

  // Runs OnCreate with the form as sender; an error it raises is reported
  // and the rest of the hook skipped.
  void DoCreate();

  // The title-bar text the form was designed with; the program never
  // changes it. A task bar may show another text (see TApplication::Title).
  const Text& caption() const { return caption_; }

  // Completes the form once the controls of its resource are made: takes
  // the caption, fixes the size and sizes the text controls.
  void resource_loaded();

  // The application's clock, alarms and error boxes, and where errors go:
  // what the form's timers run on.
  const System& system() const;
  const ErrorReport& error_report() const { return report_; }

  // Called by TApplication::CreateForm before the resource is loaded.
  void attach(TApplication& application, PlatformApplication& platform);

 private:
  // FormEvents: what the platform reports.
  void showing(bool minimized, bool mapped_before) override;
  void window_minimized(bool minimized) override;
  bool minimize_asked() override;
  bool close_asked() override;
  void end_asked() override;

  bool is_main_form() const;

  TApplication* application_ = nullptr;
  ErrorReport report_;
  Text caption_;
  bool centring_pending_ = true;
};
