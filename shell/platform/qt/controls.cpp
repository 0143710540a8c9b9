#include "shell/platform/qt/controls.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/platform/qt/accessibility.h"

namespace {

// Labels paint their own background in the form's button-face colour. The
// foreground role is set explicitly: left to itself it would follow the
// background role to ButtonText and ignore the designed text colour.
void prepare(QLabel& label) {
  label.setTextFormat(Qt::PlainText);
  label.setWordWrap(false);
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label.setBackgroundRole(QPalette::Button);
  label.setForegroundRole(QPalette::WindowText);
  label.setAutoFillBackground(true);
}

// Where a one-line text can look different once `before` (laid out as
// `before_line`) becomes `after` (`after_line`), `change` leaving its head
// and tail: a span [first, second) in pixels from the text's start.
// `overhang` (pixels, >= 0) is how far a glyph may reach past its advance.
std::pair<int, int> changed_span(const QString& before, const QTextLine& before_line, const QString& after,
                                 const QTextLine& after_line, TextChange change, int overhang) {
  const auto head = static_cast<int>(change.head);
  const auto tail = static_cast<int>(change.tail);
  const qreal left = after_line.cursorToX(head);
  const qreal before_end = before_line.cursorToX(static_cast<int>(before.size()) - tail);
  const qreal after_end = after_line.cursorToX(static_cast<int>(after.size()) - tail);
  // A tail that moved has changed as well, up to the end of the longer text.
  const qreal right =
      before_end == after_end ? after_end : std::max(before_line.horizontalAdvance(), after_line.horizontalAdvance());
  return {static_cast<int>(std::floor(left)) - overhang, static_cast<int>(std::ceil(right)) + overhang};
}

}  // namespace

PlatformLabel::PlatformLabel(Parent parent, LabelKind kind) : QLabel(parent), kind_(kind) {
  prepare(*this);
  const int border = heading() ? heading_border : 0;
  setContentsMargins(border, border, border, border);
  // Kept shaped after the layout, or every measure and paint shapes anew.
  layout_->setCacheEnabled(true);
  previous_->setCacheEnabled(true);
  // Resizing keeps what is painted, since the text grows and shrinks to the
  // right; setCaption repaints what changed.
  setAttribute(Qt::WA_StaticContents);
  // The background is filled by paintEvent with the same painter as the
  // text, rather than with one of Qt's own before it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const QTextLayout& PlatformLabel::laid_out() {
  if (overhang_ == 0 || layout_->font() != font()) {  // 0: not measured yet
    const QFontMetrics metrics(font());
    overhang_ = std::max({0, -metrics.minLeftBearing(), -metrics.minRightBearing()}) + 1;  // + 1 for smoothing, so >= 1
    line_height_ = metrics.height();
    blank_width_ = metrics.horizontalAdvance(QLatin1Char(' '));
    layout_->setFont(font());
    layout_->clearLayout();
  }
  if (layout_->text() != caption_ || layout_->lineCount() == 0) {
    layout_->setText(caption_);
    layout_->beginLayout();
    layout_->createLine();
    layout_->endLayout();
  }
  return *layout_;
}

void PlatformLabel::show_text(const Text& caption, TextChange change) {
  show_only_with_text(*this, caption);
  if (size_held_) {  // not shown yet: nothing to repaint
    caption_ = caption;
    setAccessibleName(caption);
    size_stale_ = true;
    return;
  }
  const QTextLine before_line = laid_out().lineAt(0);
  std::swap(layout_, previous_);
  const QString before = std::exchange(caption_, caption);
  setAccessibleName(caption);
  autosize();
  const auto [left, right] = changed_span(before, before_line, caption, laid_out().lineAt(0), change, overhang_);
  // Painted now rather than on the event loop's next pass, so that a tick
  // wakes the program once.
  repaint(QRect(contentsRect().left() + left, 0, right - left, height()));
}

void PlatformLabel::take_resource_text() {
  caption_ = QLabel::text();
  clear();
  setAccessibleName(caption_);
  autosize();
}

void PlatformLabel::autosize() {
  if (size_held_) {
    size_stale_ = true;
    return;
  }
  const QTextLine line = laid_out().lineAt(0);
  const int width = caption_.isEmpty() ? blank_width_ : qRound(line.horizontalAdvance());
  // Fixed, so that a new text does not ask the parent to lay out again: that
  // request would be one more pass of the event loop on every tick.
  const QMargins margins = contentsMargins();
  setFixedSize(width + margins.left() + margins.right(), line_height_ + margins.top() + margins.bottom());
}

void PlatformLabel::hold_size() { size_held_ = true; }

void PlatformLabel::release_size() {
  size_held_ = false;
  if (std::exchange(size_stale_, false)) autosize();
}

// Draws only the glyphs that reach into the repainted area: a tick repaints a
// few digits of a long line.
void PlatformLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().brush(backgroundRole()));
  drawFrame(&painter);
  painter.setPen(palette().color(foregroundRole()));
  const QTextLine line = laid_out().lineAt(0);
  const QPoint origin = contentsRect().topLeft();
  // A character next to one in the area counts too, for kerning and ligatures.
  const int first =
      std::max(line.xToCursor(event->rect().left() - origin.x() - overhang_, QTextLine::CursorOnCharacter) - 1, 0);
  const int end =
      std::min(line.xToCursor(event->rect().right() + 1 - origin.x() + overhang_, QTextLine::CursorOnCharacter) + 2,
               static_cast<int>(caption_.size()));
  for (const QGlyphRun& run : layout_->glyphRuns(first, end - first)) painter.drawGlyphRun(origin, run);
}
