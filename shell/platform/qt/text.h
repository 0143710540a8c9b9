// Qt's strings hold UTF-16; the display texts are Windows-1252.
#pragma once

#include <QString>
#include <string_view>

#include "age/texts.h"

inline QString display_string(std::string_view windows1252) {
  return QString::fromStdString(kelvaron::to_utf8(windows1252));
}
