/*
 * Converts text between UTF-8 and Win32's UTF-16, and lower-cases it unit by unit.
 */
#include "shell/platform/win32/text.h"

#include <windows.h>

#include <cwctype>

Text text_from_utf8(std::string_view utf8) {
  // A size of 0 makes the conversion call fail, so empty input returns early.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call only counts; given an explicit size it adds no terminating null, so the result
  // holds just the text.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  Text result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), length);
  return result;
}

std::string utf8_from_text(const Text& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

Text lower_case(const Text& text) {
  Text lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}
