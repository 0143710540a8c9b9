#include "shell/platform/default_title.h"

Text default_title(std::string_view program_path, std::string_view folder_separators) {
  std::string_view name = program_path;
  if (const std::size_t folder_end = name.find_last_of(folder_separators); folder_end != std::string_view::npos)
    name.remove_prefix(folder_end + 1);
  name = name.substr(0, name.find('.'));
  // The first character is one code point: its lead byte and the
  // continuation bytes (10xxxxxx) after it.
  std::size_t first = name.empty() ? 0 : 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
  return text_from_utf8(name.substr(0, first)) + lower_case(text_from_utf8(name.substr(first)));
}
