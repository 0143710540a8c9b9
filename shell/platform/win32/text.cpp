#include "shell/platform/win32/text.h"

#include <windows.h>

namespace {

std::wstring wide(UINT code_page, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, result.data(), length);
  return result;
}

}  // namespace

std::wstring display_string(std::string_view windows1252) { return wide(1252, windows1252); }

std::wstring wide_from_utf8(std::string_view utf8) { return wide(CP_UTF8, utf8); }
