// Qt's strings hold UTF-16.
#pragma once

#include <QString>
#include <string>
#include <string_view>

using Text = QString;

inline Text text_from_utf8(std::string_view utf8) {
  // The size is passed because a view need not end in a null.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string utf8_from_text(const Text& text) { return text.toStdString(); }
inline Text lower_case(const Text& text) { return text.toLower(); }
