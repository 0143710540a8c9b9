// Text controls that size themselves to their text.
#pragma once

#include <QLabel>
#include <QTextLayout>
#include <memory>

#include "shell/platform/platform_parts.h"

// The Qt label part: a QLabel that paints its text itself.
//
// Implemented: measuring, resizing and repainting the changed part of a
// one-line text; a text wider than the window runs past the client edge and
// is clipped there. The text is kept and painted here, and screen readers
// read it as the label's accessible name; QLabel's own text stays empty, as
// QLabel::setText would repaint the whole label.
class PlatformLabel : public QLabel {
 public:
  using Parent = QWidget*;
  PlatformLabel(Parent parent, LabelKind kind);

  bool heading() const { return kind_ == LabelKind::heading; }

  const Text& shown_text() const { return caption_; }
  void show_text(const Text& text, TextChange change);
  // QLabel's own text, always empty here: shown_text() is the text shown.
  QString text() const = delete;

  // Takes the text a form resource gave the QLabel as the caption, and sizes to it.
  void take_resource_text();

  // Takes the size of the current text and of the contents margins around
  // it; an empty text is measured as one blank.
  void autosize();

  // For a label not shown yet: until release_size(), a new text is kept but
  // not measured, so its fonts are not loaded yet either. Measuring first
  // needs the fonts, which is the dearest part of a start.
  void hold_size();
  // Takes the size of the text given while held.
  void release_size();

 protected:
  // A text the window system gave the label; the shared label decides what it changes.
  virtual void text_given(const Text& text) = 0;
  // Paints the text as QLabel would, from the layout kept for it.
  void paintEvent(QPaintEvent* event) override;

 private:
  // The current text in the current font, shaped once for measuring and
  // painting alike: shaping is dear, and a tick would otherwise shape twice.
  const QTextLayout& laid_out();

  LabelKind kind_;
  QString caption_;
  std::unique_ptr<QTextLayout> layout_ = std::make_unique<QTextLayout>();
  std::unique_ptr<QTextLayout> previous_ = std::make_unique<QTextLayout>();  // reused for the next text
  // Of the layout's font, in pixels: how far a glyph may reach past its
  // advance (0 until measured), the line's height, a blank's width.
  int overhang_ = 0;
  int line_height_ = 0;
  int blank_width_ = 0;
  bool size_held_ = false;
  bool size_stale_ = false;  // held while the text changed
};

static_assert(LabelPlatform<PlatformLabel>);
