// The text controls: a one-line text that takes the size of its text each
// time the text changes; its top-left corner stays put; it never wraps. The
// rule of what a new text changes is decided here; the platform part
// (qt/controls.h, win32/controls.h) measures, resizes and repaints.
#pragma once

#include "shell/platform/object.h"
#include "shell/platform/text.h"

#ifdef _WIN32
#include "shell/platform/win32/controls.h"
#else
#include "shell/platform/qt/controls.h"
#endif

class TLabel : public PlatformLabel {
 public:
  explicit TLabel(Parent parent) : TLabel(parent, LabelKind::text) {}

  // Replaces the text and resizes to it. The text already shown changes
  // nothing, so an unchanged label is neither resized nor repainted; of
  // another only what looks different is repainted.
  void setCaption(const Text& caption);
  const Text& caption() const { return shown_text(); }

 protected:
  TLabel(Parent parent, LabelKind kind) : PlatformLabel(parent, kind) {}

 private:
  void text_given(const Text& text) override { setCaption(text); }
};

// A heading: a label with a border allowance of two pixels on each side.
class TStaticText : public TLabel {
 public:
  explicit TStaticText(Parent parent) : TLabel(parent, LabelKind::heading) {}
};
