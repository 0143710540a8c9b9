// What the window system was asked to do, read in each platform's own way,
// so that a rule the shared classes decide is tested once, on each layer.
#pragma once

#include <memory>

class TForm;
class TLabel;

class NativeProbe {
 public:
  // Watches `main_form` and `label` (a control of it) from now on.
  NativeProbe(TForm& main_form, TLabel& label);
  ~NativeProbe();
  NativeProbe(const NativeProbe&) = delete;
  NativeProbe& operator=(const NativeProbe&) = delete;

  // Shows the main form and returns once it is on the screen and painted.
  void show_main_form();
  // How often a task-bar text was handed to the window system.
  int title_changes() const;
  // Whether the label was repainted, or has a repaint pending, since the
  // last call (or since the probe was made).
  bool label_repainted();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};
