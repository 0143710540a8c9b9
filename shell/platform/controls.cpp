#include "shell/platform/controls.h"

#include <algorithm>

std::optional<TextChange> text_change(const Text& before, const Text& after) {
  if (before == after) return std::nullopt;
  const std::size_t shorter = std::min<std::size_t>(before.size(), after.size());
  std::size_t head = 0;  // characters both texts begin with, [0, shorter]
  while (head < shorter && before[head] == after[head]) ++head;
  std::size_t tail = 0;  // characters both end with, beyond the head, [0, shorter - head]
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  return TextChange{head > 0 ? head - 1 : 0, tail > 0 ? tail - 1 : 0};
}

void TLabel::setCaption(const Text& caption) {
  if (const std::optional<TextChange> change = text_change(shown_text(), caption)) show_text(caption, *change);
}
