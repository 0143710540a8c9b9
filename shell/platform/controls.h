// Text controls that size themselves to their text.
#pragma once

#include <QLabel>

// A one-line text that takes the size of its text each time the text
// changes; its top-left corner stays put. Never wraps: a text wider than the
// window runs past the client edge and is clipped there.
class TLabel : public QLabel {
 public:
  explicit TLabel(QWidget* parent = nullptr);

  // Replaces the text and resizes to it. Giving the text already shown does
  // nothing, so an unchanged label is neither resized nor repainted.
  void setCaption(const QString& caption);
  QString caption() const { return text(); }

  // Takes the size of the current text; an empty text is measured as one blank.
  void autosize();
};

// A heading: sizes itself to its caption plus a border allowance of two
// pixels on each side.
class TStaticText : public QLabel {
 public:
  explicit TStaticText(QWidget* parent = nullptr);
  void autosize();
};
