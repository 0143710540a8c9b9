#include "shell/platform/controls.h"

#include <QFontMetrics>

namespace {

QSize one_line_size(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QString measured = label.text().isEmpty() ? QStringLiteral(" ") : label.text();
  return {metrics.horizontalAdvance(measured), metrics.height()};
}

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

}  // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) { prepare(*this); }

void TLabel::setCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  autosize();
}

void TLabel::autosize() { resize(one_line_size(*this)); }

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {
  prepare(*this);
  setContentsMargins(2, 2, 2, 2);
}

void TStaticText::autosize() { resize(one_line_size(*this) + QSize(4, 4)); }
