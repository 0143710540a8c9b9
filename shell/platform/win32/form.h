// The Win32 form part: a top-level window with a fixed frame, title bar,
// system menu, minimize and maximize boxes, owned by the application window,
// so the program has one task-bar entry; scaled to the screen's pixels per
// inch.
//
// Implemented: the window made from the layout's settings, its scaling and
// icons, centring on the virtual screen; its showings, its own minimized
// state, its minimize command, close and the session's end reported to
// FormEvents.
// Differs: a window that was maximized comes back maximized with its
// restored owner.
#pragma once

#include <vector>

#include "shell/platform/platform_parts.h"
#include "shell/platform/win32/fonts.h"
#include "shell/platform/win32/window.h"
#include "shell/platform/win32/window_icons.h"

class PlatformApplication;
class PlatformLabel;

class PlatformForm : public TObject, public Win32Window {
 public:
  explicit PlatformForm(FormEvents& events) : events_(events) {}
  ~PlatformForm() override;

  void attach(PlatformApplication& application);
  Text designed_caption() const { return caption_; }
  void complete();
  void centre(bool mapped_before);

  // Creates the hidden window from the layout's settings: the window class
  // named after the form's class, the caption, the stored position and
  // client size (pixels at 96 pixels per inch) and the window font that
  // decides the scaling. The controls are created after it.
  void create_window(const wchar_t* class_name, const std::wstring& caption, RECT stored, FontDesign font);

  // Shows the window as ShowWindow's `command` asks; the first showing that
  // is not minimized centres it on the desktop.
  void show(int command);

  // Whether the program has shown the window; it stays set while the window
  // is hidden with its minimized owner.
  bool visible() const { return visible_; }

  // Started minimized: hidden until the first restore shows it normally.
  bool start_minimized() const { return start_minimized_; }
  void set_start_minimized(bool start_minimized) { start_minimized_ = start_minimized; }

  // Called by the controls as they are created.
  void add_control(PlatformLabel* control) { controls_.push_back(control); }
  // Called by a control whose text changed: the task bar's previews show it.
  void shown_text_changed();

 protected:
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // Scales the controls and their fonts for `dpi` pixels per inch from
  // their design values; the window's own size is left to the caller.
  Scale scale_controls(UINT dpi);

  FormEvents& events_;
  PlatformApplication* application_ = nullptr;
  std::wstring caption_;
  std::vector<PlatformLabel*> controls_;
  FontDesign font_;
  SIZE design_client_{};
  bool visible_ = false;
  bool start_minimized_ = false;
  WindowIcons icons_;
};

// The rule by which a form made for 96 pixels per inch is scaled to `dpi`:
// the window font `font` is brought to `dpi` and the height of a "0" in it is
// compared with its height at 96 pixels per inch, 13 for the layout's font.
Scale form_scale(const FontDesign& font, UINT dpi);

static_assert(FormPlatform<PlatformForm, PlatformApplication>);
